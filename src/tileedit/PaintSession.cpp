#include "tileedit/PaintSession.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "history/UndoHistory.h"
#include "image/ByteShuffleClones.h"
#include "image/Canvas.h"
#include "image/FloodFill.h"
#include "image/PixelRows.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "rtl/Errors.h"
#include "tileedit/FillStep.h"
#include "tileedit/SavedPixels.h"
#include "tileedit/ShapeSpans.h"
#include "tileedit/SpanList.h"

namespace {

// AValue clamped into 0 .. ALength - 1 (0 for an empty length).
int32_t ClampInto(int32_t AValue, int32_t ALength) { return std::max(0, std::min(AValue, ALength - 1)); }

// ADest[i] := AGrey[3 * i], the blue bytes of a row of grey pixels, for i
// below ACount.
void CopyBlueBytes(const uint8_t* AGrey, uint8_t* ADest, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) ADest[i] = AGrey[3 * i];
}

// Pixels compared at once while looking for the next difference.
constexpr int32_t CompareBlock = 32;

// True when AAlpha[i] differs from AGrey[3 * i] for some i below CompareBlock.
inline bool BlockDiffers(const uint8_t* AGrey, const uint8_t* AAlpha) {
  uint8_t differ = 0;
  for (int32_t i = 0; i < CompareBlock; ++i) differ |= AAlpha[i] ^ AGrey[3 * i];
  return differ != 0;
}

// The first x in [AX, AEnd) where AAlpha[x] differs from AGrey[3 * x], the
// blue byte of a grey pixel; AEnd when none does. Most rows agree
// throughout, so whole blocks are compared first.
BYTE_SHUFFLE_CLONES int32_t NextDifference(const uint8_t* AGrey, const uint8_t* AAlpha, int32_t AX, int32_t AEnd) {
  while (AEnd - AX >= CompareBlock && !BlockDiffers(AGrey + size_t(AX) * 3, AAlpha + AX)) AX += CompareBlock;
  while (AX < AEnd && AAlpha[AX] == AGrey[size_t(AX) * 3]) ++AX;
  return AX;
}

// The first x in [AX, AEnd) where AAlpha[x] agrees with AGrey[3 * x]; AEnd
// when none does.
int32_t NextAgreement(const uint8_t* AGrey, const uint8_t* AAlpha, int32_t AX, int32_t AEnd) {
  while (AX < AEnd && AAlpha[AX] != AGrey[size_t(AX) * 3]) ++AX;
  return AX;
}

// The blue, green and red bytes of AGrey[i] := AAlpha[i], for i below ACount.
BYTE_SHUFFLE_CLONES void SpreadGrey(const uint8_t* __restrict AAlpha, uint8_t* __restrict AGrey, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) AGrey[3 * i] = AGrey[3 * i + 1] = AGrey[3 * i + 2] = AAlpha[i];
}

// AValue as an int32, the ends of the range where it lies beyond them.
int32_t Saturated(int64_t AValue) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Whether every pixel of ASpans is fully transparent in AMap: colour
// written there shows nothing.
bool AllTransparent(const TPngImage& AMap, const TSpanList& ASpans) {
  if (ASpans.Empty() || !AMap.Transparent()) return false;
  for (const TSpan& span : ASpans.Spans()) {
    const uint8_t* alpha = AMap.AlphaScanline(span.Y);
    if (std::any_of(alpha + span.Left, alpha + span.Right, [](uint8_t AAlpha) { return AAlpha != 0; }))
      return false;
  }
  return true;
}

// AImage's alpha at (AX, AY) clamped into the image.
uint8_t GetAlphaAt(const TPngImage& AImage, int32_t AX, int32_t AY) {
  if (AImage.Width() <= 0 || AImage.Height() <= 0 || !AImage.Transparent())
    throw Exception("The image has no alpha to pick");
  const int32_t x = ClampInto(AX, AImage.Width());
  rtl::CheckColumn(x);
  return AImage.AlphaScanline(ClampInto(AY, AImage.Height()))[x];
}

bool DrawsStrokes(TEditTool ATool) { return ATool == tePen || ATool == teErase || ATool == teAlphaPen; }

bool DrawsShapes(TEditTool ATool) { return ATool == teLine || ATool == teRect || ATool == teFilledRect; }

// What "Undo" and "Redo" name a step of the tool.
QString StepName(TEditTool ATool) {
  switch (ATool) {
    case tePen: return "Pen";
    case teFill: return "Fill";
    case teErase: return "Erase";
    case teAlphaPen: return "Alpha Pen";
    case teLine: return "Line";
    case teRect: return "Rectangle";
    case teFilledRect: return "Filled Rectangle";
    case teColorPick:
    case teAlphaPick: break;
  }
  return {};
}

}  // namespace

TPaintSession::TPaintSession(TPaintTarget& ATarget, TUndoHistory& AHistory, TPaintEvents AEvents, int32_t AWidth,
                             int32_t AHeight)
    : FTarget(ATarget),
      FHistory(AHistory),
      FEvents(std::move(AEvents)),
      FAlphaMap(std::make_unique<TPngImage>(COLOR_RGBALPHA, 16, AWidth, AHeight)) {}

TPaintSession::~TPaintSession() = default;

void TPaintSession::NewMap(int32_t AWidth, int32_t AHeight) {
  FAlphaMap->SetSize(AWidth, AHeight);
  FRecorder.Cancel();
  FHistory.Clear();
}

// Cut to the map as well: a map replaced without NewMap may be smaller.
void TPaintSession::CopyAlphaToBackMap(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  const TPngImage& map = FTarget.PaintedMap();
  TPngImage& grey = *FAlphaMap;
  const int32_t x1 = ClampInto(AX1, grey.Width()), x2 = std::min(ClampInto(AX2, grey.Width()), map.Width() - 1);
  const int32_t y1 = ClampInto(AY1, grey.Height()), y2 = std::min(ClampInto(AY2, grey.Height()), map.Height() - 1);
  if (x2 < x1 || y2 < y1) return;
  rtl::CheckColumn(x2);
  for (int32_t y = y1; y <= y2; ++y)
    SpreadGrey(map.AlphaScanline(y) + x1, grey.Scanline(y) + size_t(x1) * 3, size_t(x2 - x1) + 1);
}

// Only the pixels whose alpha really changes are written, saved first for
// the stroke being recorded, and reported: a stroke changes a few, a stale
// alpha map may change any.
void TPaintSession::CopyBackmapToAlpha(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  TPngImage& map = FTarget.PaintedMap();
  const TPngImage& grey = *FAlphaMap;
  const int32_t x1 = std::max(0, AX1), x2 = std::min({AX2, grey.Width() - 1, map.Width() - 1});
  const int32_t y1 = std::max(0, AY1), y2 = std::min({AY2, grey.Height() - 1, map.Height() - 1});
  if (x2 < x1 || y2 < y1) return;
  rtl::CheckColumn(x2);
  TRect changed;
  for (int32_t y = y1; y <= y2; ++y) {
    const uint8_t* from = grey.Scanline(y);
    uint8_t* to = map.AlphaScanline(y);
    for (int32_t left = NextDifference(from, to, x1, x2 + 1); left <= x2;) {
      const int32_t right = NextAgreement(from, to, left, x2 + 1);
      FRecorder.SaveAlpha(map, TSpan{y, left, right});
      CopyBlueBytes(from + size_t(left) * 3, to + left, size_t(right - left));
      changed = Union(changed, TRect{left, y, right, y + 1});
      left = NextDifference(from, to, right, x2 + 1);
    }
  }
  FTarget.PaintChanged(changed);
}

void TPaintSession::DrawAlphaLine(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AAlpha) {
  TCanvas& canvas = FAlphaMap->Canvas();
  canvas.Pen.Width = FTarget.PaintedMap().Canvas().Pen.Width;
  const uint8_t alpha = static_cast<uint8_t>(rtl::CheckRange(AAlpha, 0, 255));
  canvas.Pen.Color = RGB(alpha, alpha, alpha);
  canvas.MoveTo(AX1, AY1);
  canvas.LineTo(AX2, AY2);
  CopyBackmapToAlpha(0, 0, FAlphaMap->Width() - 1, FAlphaMap->Height() - 1);
}

void TPaintSession::Undo() {
  Release();
  FHistory.Undo();
}

void TPaintSession::Redo() {
  Release();
  FHistory.Redo();
}

void TPaintSession::PaintSpans(const TSpanList& ASpans, const TFillValue& AValue) {
  TPngImage& map = FTarget.PaintedMap();
  ASpans.CheckSize(map);
  if (AValue.Alpha && !map.Transparent()) throw ERangeError();
  for (const TSpan& span : ASpans.Spans()) {
    PixelRows::Fill(map.Scanline(span.Y), span.Left, span.Right, AValue.Colour);
    if (!AValue.Alpha) continue;
    std::memset(map.AlphaScanline(span.Y) + span.Left, *AValue.Alpha, size_t(span.Right - span.Left));
    CopyAlphaToBackMap(span.Left, span.Y, span.Right - 1, span.Y);
  }
  FTarget.PaintChanged(ASpans.Bounds());
}

void TPaintSession::ExchangePixels(TSavedPixels& AColour, TSavedPixels& AAlpha) {
  TPngImage& map = FTarget.PaintedMap();
  AColour.CheckFits(map);
  AAlpha.CheckFits(map);
  AColour.Swap(map);
  AAlpha.Swap(map);
  for (const TSpan& span : AAlpha.Spans().Spans()) CopyAlphaToBackMap(span.Left, span.Y, span.Right - 1, span.Y);
  FTarget.PaintChanged(Union(AColour.Spans().Bounds(), AAlpha.Spans().Bounds()));
}

void TPaintSession::Record() {
  if (!FRecorder.Recording()) FRecorder.Begin(StepName(FTool));
}

void TPaintSession::EndStep() {
  const TPngImage& map = FTarget.PaintedMap();
  std::unique_ptr<TStrokeStep> step = FRecorder.End(*this, map);
  if (!step) return;
  const bool unseen = step->AlphaSpans().Empty() && AllTransparent(map, step->ColourSpans());
  FHistory.Push(std::move(step));
  if (unseen) Tell(FEvents.UnseenPaint);
}

void TPaintSession::Tell(const std::function<void()>& AEvent) {
  if (AEvent) AEvent();
}

// ---- The tools ----

// Every tool starts a stroke; only the pen, the fill, the pickers and the
// shapes act at once.
void TPaintSession::Press(TPoint APoint) {
  Release();
  FLastPoint = FAnchor = APoint;
  FLastPaintedBy.reset();
  FStroking = true;
  if (DrawsShapes(FTool)) return DrawShape(APoint);
  const TPngImage& map = FTarget.PaintedMap();
  if (!Contains(TRect{0, 0, map.Width(), map.Height()}, APoint)) return;
  switch (FTool) {
    case tePen:
      SetPixel(APoint);
      break;
    case teFill:
      Fill(APoint);
      break;
    case teColorPick:
      PickColour(APoint);
      break;
    case teAlphaPick:
      FAlpha = GetAlphaAt(map, APoint.X, APoint.Y);
      Tell(FEvents.AlphaPicked);
      break;
    case teErase:
    case teAlphaPen:
    case teLine:
    case teRect:
    case teFilledRect:
      break;
  }
}

void TPaintSession::SetPixel(TPoint APoint) {
  const TPngImage& map = FTarget.PaintedMap();
  if (!Contains(TRect{0, 0, map.Width(), map.Height()}, APoint)) return;
  FLastPaintedBy = tePen;
  WriteSpan(TSpan{APoint.Y, APoint.X, APoint.X + 1}, FForeGround, FForeAlpha);
  FTarget.PaintChanged(TRect{APoint.X, APoint.Y, APoint.X + 1, APoint.Y + 1});
}

// A map without alpha, or a point past it, gives an opaque colour.
void TPaintSession::PickColour(TPoint APoint) {
  const TPngImage& map = FTarget.PaintedMap();
  FForeGround = map.Pixel(APoint.X, APoint.Y);
  const bool inside = Contains(TRect{0, 0, map.Width(), map.Height()}, APoint);
  FForeAlpha = inside && map.Transparent() ? map.AlphaScanline(APoint.Y)[APoint.X] : 255;
  Tell(FEvents.ColourPicked);
}

void TPaintSession::WriteSpan(const TSpan& ASpan, TColor AColour, uint8_t AAlpha) {
  TPngImage& map = FTarget.PaintedMap();
  Record();
  FRecorder.SaveColour(map, ASpan);
  PixelRows::Fill(map.Scanline(ASpan.Y), ASpan.Left, ASpan.Right, AColour);
  if (!WritesAlpha(map)) return;
  FRecorder.SaveAlpha(map, ASpan);
  std::memset(map.AlphaScanline(ASpan.Y) + ASpan.Left, AAlpha, size_t(ASpan.Right - ASpan.Left));
  CopyAlphaToBackMap(ASpan.Left, ASpan.Y, ASpan.Right - 1, ASpan.Y);
}

// The fill changes only pixels of the pressed colour (and alpha, when it
// writes alpha) into one other: its spans and the two values are all its
// step needs.
void TPaintSession::Fill(TPoint APoint) {
  TPngImage& map = FTarget.PaintedMap();
  if (!Contains(TRect{0, 0, map.Width(), map.Height()}, APoint)) return;
  const bool alpha = WritesAlpha(map);
  const TFillValue before{map.Pixel(APoint.X, APoint.Y),
                          alpha ? std::optional(map.AlphaScanline(APoint.Y)[APoint.X]) : std::nullopt};
  const TFillValue after{FForeGround, alpha ? std::optional(FForeAlpha) : std::nullopt};
  TSpanList filled(map);
  const TSpanSink keep = [&](const TSpan& ASpan) { filled.Add(ASpan); };
  if (FFillAll)
    ::FillAll(map, before, after, map.Canvas().ClipRect(), keep);
  else
    ::FloodFill(map, APoint.X, APoint.Y, before, after, map.Canvas().ClipRect(), keep);
  if (filled.Empty()) return;
  if (alpha) CopyAlphaToBackMap(filled.Bounds().Left, filled.Bounds().Top, filled.Bounds().Right - 1,
                                filled.Bounds().Bottom - 1);
  FTarget.PaintChanged(filled.Bounds());
  const bool unseen = !alpha && AllTransparent(map, filled);
  FHistory.Push(std::make_unique<TFillStep>(*this, StepName(teFill), std::move(filled), before, after));
  if (unseen) Tell(FEvents.UnseenPaint);
}

bool TPaintSession::Drawing() const { return FStroking && (DrawsStrokes(FTool) || DrawsShapes(FTool)); }

std::optional<TRect> TPaintSession::Shape() const {
  if (!FStroking || !DrawsShapes(FTool)) return std::nullopt;
  return TRect{std::min(FAnchor.X, FLastPoint.X), std::min(FAnchor.Y, FLastPoint.Y),
               Saturated(int64_t{std::max(FAnchor.X, FLastPoint.X)} + 1),
               Saturated(int64_t{std::max(FAnchor.Y, FLastPoint.Y)} + 1)};
}

// A move within the last pixel adds nothing to a stroke, nor to a shape.
void TPaintSession::MoveTo(TPoint APoint) {
  if (!Drawing()) return;
  if (DrawsShapes(FTool)) {
    const TPoint end = FTool == teLine && FConstrained ? Constrained(FAnchor, APoint) : APoint;
    if (end != FLastPoint) DrawShape(end);
    return;
  }
  if (APoint == FLastPoint) return;
  TCanvas& canvas = FTarget.PaintedMap().Canvas();
  if (FPenSize >= 0) canvas.Pen.Width = FPenSize;
  Record();
  if (FTool == teAlphaPen)
    PaintAlphaSegment(APoint);
  else
    PaintSegment(APoint, FTool == tePen ? FForeGround : FBackGround, FTool == tePen ? FForeAlpha : FBackAlpha);
  FLastPoint = APoint;
  FLastPaintedBy = FTool;
}

// The spans are saved before they are painted.
void TPaintSession::PaintSegment(TPoint APoint, TColor AColour, uint8_t AAlpha) {
  const TCanvas& canvas = FTarget.PaintedMap().Canvas();
  SegmentSpans(FLastPoint, APoint, canvas.Pen.Width, FLastPaintedBy != FTool, canvas.ClipRect(),
               [&](const TSpan& ASpan) { WriteSpan(ASpan, AColour, AAlpha); });
  LineChanged(FLastPoint, APoint);
}

// As DrawAlphaLine, with the segment's pixels.
void TPaintSession::PaintAlphaSegment(TPoint APoint) {
  TPngImage& grey = *FAlphaMap;
  const TColor level = RGB(FAlpha, FAlpha, FAlpha);
  SegmentSpans(FLastPoint, APoint, FTarget.PaintedMap().Canvas().Pen.Width, FLastPaintedBy != FTool,
               TRect{0, 0, grey.Width(), grey.Height()},
               [&](const TSpan& ASpan) { PixelRows::Fill(grey.Scanline(ASpan.Y), ASpan.Left, ASpan.Right, level); });
  CopyBackmapToAlpha(0, 0, grey.Width() - 1, grey.Height() - 1);
}

// The last version goes back to the pixels saved before it, which the
// step's recording keeps: each pixel any version covers is saved once.
void TPaintSession::DrawShape(TPoint AEnd) {
  TPngImage& map = FTarget.PaintedMap();
  TCanvas& canvas = map.Canvas();
  if (FPenSize >= 0) canvas.Pen.Width = FPenSize;
  Record();
  FRecorder.Restore(map);
  KeepAlphaMapInStep();
  LineChanged(FAnchor, FLastPoint);
  FLastPoint = AEnd;
  size_t pixels = 0;
  const std::vector<TSpan> spans = ShapeCover(pixels);
  FRecorder.ReserveColour(pixels);
  for (const TSpan& span : spans) WriteSpan(span, FForeGround, FForeAlpha);
  LineChanged(FAnchor, FLastPoint);
  Tell(FEvents.ShapeChanged);
}

// A shape taken back restores the alpha plane too where it wrote alpha: the
// alpha map follows over the shape's reach.
void TPaintSession::KeepAlphaMapInStep() {
  if (!WritesAlpha(FTarget.PaintedMap())) return;
  const TRect reach = LineReach(FAnchor, FLastPoint);
  CopyAlphaToBackMap(reach.Left, reach.Top, reach.Right - 1, reach.Bottom - 1);
}

// Gathered before they are painted, so that the recorder takes room for
// their pixels at once.
std::vector<TSpan> TPaintSession::ShapeCover(size_t& APixels) const {
  const TCanvas& canvas = FTarget.PaintedMap().Canvas();
  std::vector<TSpan> spans;
  const auto gather = [&](const TSpan& ASpan) {
    spans.push_back(ASpan);
    APixels += size_t(ASpan.Right - ASpan.Left);
  };
  if (FTool == teLine)
    SegmentSpans(FAnchor, FLastPoint, canvas.Pen.Width, true, canvas.ClipRect(), gather);
  else
    RectangleSpans(FAnchor, FLastPoint, canvas.Pen.Width, FTool == teFilledRect, canvas.ClipRect(), gather);
  return spans;
}

// The segment's bounding box grown by the pen's width on every side.
void TPaintSession::LineChanged(TPoint AFrom, TPoint ATo) { FTarget.PaintChanged(LineReach(AFrom, ATo)); }

TRect TPaintSession::LineReach(TPoint AFrom, TPoint ATo) const {
  const int64_t reach = std::max(1, FTarget.PaintedMap().Canvas().Pen.Width);
  return TRect{Saturated(int64_t{std::min(AFrom.X, ATo.X)} - reach), Saturated(int64_t{std::min(AFrom.Y, ATo.Y)} - reach),
               Saturated(int64_t{std::max(AFrom.X, ATo.X)} + reach + 1),
               Saturated(int64_t{std::max(AFrom.Y, ATo.Y)} + reach + 1)};
}

void TPaintSession::Release() {
  const bool shape = Shape().has_value();
  FStroking = false;
  EndStep();
  if (shape) Tell(FEvents.ShapeChanged);
}
