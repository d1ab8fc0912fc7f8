#include "tileedit/TileEdit.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <algorithm>
#include <limits>

#include "image/ByteShuffleClones.h"
#include "image/Canvas.h"
#include "image/ImagePatch.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "tileedit/EditStep.h"

namespace {

// AValue clamped into 0 .. ALength - 1 (0 for an empty length).
int32_t ClampInto(int32_t AValue, int32_t ALength) { return std::max(0, std::min(AValue, ALength - 1)); }

// ADest[i] := AGrey[3 * i], the blue bytes of a row of grey pixels, for i
// below ACount. True when any byte of ADest changed.
BYTE_SHUFFLE_CLONES bool CopyBlueBytes(const uint8_t* AGrey, uint8_t* ADest, size_t ACount) {
  uint8_t changed = 0;
  for (size_t i = 0; i < ACount; ++i) {
    const uint8_t blue = AGrey[3 * i];
    changed |= ADest[i] ^ blue;
    ADest[i] = blue;
  }
  return changed != 0;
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

bool DrawsStrokes(TEditTool ATool) { return ATool == tePen || ATool == teErase || ATool == teAlphaPen; }

// What "Undo" and "Redo" name a step of the tool.
QString StepName(TEditTool ATool) {
  switch (ATool) {
    case tePen: return "Pen";
    case teFill: return "Fill";
    case teErase: return "Erase";
    case teAlphaPen: return "Alpha Pen";
    case teColorPick:
    case teAlphaPick: break;
  }
  return {};
}

}  // namespace

TTileEdit::TTileEdit(QWidget* AOwner)
    : TTileView(AOwner, "TTileEdit"), FAlphaMap(std::make_unique<TPngImage>(COLOR_RGBALPHA, 16, width(), height())) {}

void TTileEdit::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  TTileView::NewTileMap(ATileSize, ATileCountX, ATileCountY);
  FAlphaMap->SetSize(rtl::Mul(ATileSize, ATileCountX), rtl::Mul(ATileSize, ATileCountY));
  FRecorder.Cancel();
  FHistory.Clear();
}

// Cut to the map as well: a map replaced without NewTileMap may be smaller.
void TTileEdit::CopyAlphaToBackMap(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  const TPngImage& map = TileMap();
  TPngImage& grey = *FAlphaMap;
  const int32_t x1 = ClampInto(AX1, grey.Width()), x2 = std::min(ClampInto(AX2, grey.Width()), map.Width() - 1);
  const int32_t y1 = ClampInto(AY1, grey.Height()), y2 = std::min(ClampInto(AY2, grey.Height()), map.Height() - 1);
  if (x2 < x1 || y2 < y1) return;
  rtl::CheckColumn(x2);
  for (int32_t y = y1; y <= y2; ++y)
    SpreadGrey(map.AlphaScanline(y) + x1, grey.Scanline(y) + size_t(x1) * 3, size_t(x2 - x1) + 1);
}

// Only the rows whose alpha really changed are reported: a stroke changes a
// few, a stale alpha map may change any.
void TTileEdit::CopyBackmapToAlpha(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  TPngImage& map = MutableTileMap();
  const TPngImage& grey = *FAlphaMap;
  const int32_t x1 = std::max(0, AX1), x2 = std::min({AX2, grey.Width() - 1, map.Width() - 1});
  const int32_t y1 = std::max(0, AY1), y2 = std::min({AY2, grey.Height() - 1, map.Height() - 1});
  if (x2 < x1 || y2 < y1) return;
  rtl::CheckColumn(x2);
  const size_t count = size_t(x2 - x1) + 1;
  TRect changed;
  for (int32_t y = y1; y <= y2; ++y)
    if (CopyBlueBytes(grey.Scanline(y) + size_t(x1) * 3, map.AlphaScanline(y) + x1, count))
      changed = Union(changed, TRect{x1, y, x2 + 1, y + 1});
  Changed(changed);
}

void TTileEdit::DrawAlphaLine(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AAlpha) {
  TCanvas& canvas = FAlphaMap->Canvas();
  canvas.Pen.Width = MutableTileMap().Canvas().Pen.Width;
  const uint8_t alpha = static_cast<uint8_t>(rtl::CheckRange(AAlpha, 0, 255));
  canvas.Pen.Color = RGB(alpha, alpha, alpha);
  canvas.MoveTo(AX1, AY1);
  canvas.LineTo(AX2, AY2);
  CopyBackmapToAlpha(0, 0, FAlphaMap->Width() - 1, FAlphaMap->Height() - 1);
}

uint8_t TTileEdit::GetAlphaAt(const TPngImage& AImage, int32_t AX, int32_t AY) {
  if (AImage.Width() <= 0 || AImage.Height() <= 0 || !AImage.Transparent())
    throw Exception("The image has no alpha to pick");
  const int32_t x = ClampInto(AX, AImage.Width());
  rtl::CheckColumn(x);
  return AImage.AlphaScanline(ClampInto(AY, AImage.Height()))[x];
}

void TTileEdit::Undo() {
  EndStroke();
  FHistory.Undo();
}

void TTileEdit::Redo() {
  EndStroke();
  FHistory.Redo();
}

void TTileEdit::Restore(const TImagePatch& APatch) {
  APatch.Apply(MutableTileMap());
  const TRect& area = APatch.Rect();
  if (IsEmpty(area)) return;
  CopyAlphaToBackMap(area.Left, area.Top, area.Right - 1, area.Bottom - 1);
  Changed(area);
}

void TTileEdit::Record() {
  if (!FRecorder.Recording()) FRecorder.Begin(TileMap(), StepName(FEditTool));
}

void TTileEdit::EndStep() {
  if (!FRecorder.Recording()) return;
  const TPngImage& map = TileMap();
  const TRect changed = FRecorder.End(map);
  if (IsEmpty(changed)) return;
  auto step = std::make_unique<TEditStep>(*this, FRecorder.Name(), TImagePatch(FRecorder.Before(), changed),
                                         TImagePatch(map, changed));
  FHistory.Push(std::move(step));
}

void TTileEdit::EndStroke() {
  FMouseActive = false;
  EndStep();
}

void TTileEdit::DoColorChange() {
  if (FOnColorChange) FOnColorChange(this);
}

void TTileEdit::DoAlphaChange() {
  if (FOnAlphaChange) FOnAlphaChange(this);
}

// ---- Mouse ----

// Every tool starts a stroke; only the pen, the fill and the pickers act at
// once. A point past the map sets nothing, fills nothing and picks black or
// the nearest edge's alpha.
void TTileEdit::Press() {
  TPoint point;
  GetScaledCursorPos(point);
  EndStroke();
  FLastCursorPos = point;
  FMouseActive = true;
  TPngImage& map = MutableTileMap();
  switch (FEditTool) {
    case tePen:
      if (!Contains(TRect{0, 0, map.Width(), map.Height()}, point)) break;
      Record();
      map.SetPixel(point.X, point.Y, FFGColor);
      Changed(TRect{point.X, point.Y, point.X + 1, point.Y + 1});
      break;
    case teFill:
      Record();
      map.Canvas().Brush.Color = FFGColor;
      map.Canvas().FloodFill(point.X, point.Y, map.Pixel(point.X, point.Y));
      Changed();
      EndStep();
      break;
    case teColorPick:
      FFGColor = map.Pixel(point.X, point.Y);
      DoColorChange();
      break;
    case teAlphaPick:
      FAlpha = GetAlphaAt(map, point.X, point.Y);
      DoAlphaChange();
      break;
    case teErase:
    case teAlphaPen:
      break;
  }
}

// Lines of width 1 leave their end undrawn, so segments join without gaps.
void TTileEdit::DrawSegment() {
  TCanvas& canvas = MutableTileMap().Canvas();
  if (FPenSize >= 0) canvas.Pen.Width = FPenSize;
  TPoint point;
  GetScaledCursorPos(point);
  Record();
  if (FEditTool == teAlphaPen) {
    DrawAlphaLine(FLastCursorPos.X, FLastCursorPos.Y, point.X, point.Y, FAlpha);
  } else {
    canvas.Pen.Color = FEditTool == tePen ? FFGColor : FBGColor;
    canvas.MoveTo(FLastCursorPos.X, FLastCursorPos.Y);
    canvas.LineTo(point.X, point.Y);
    LineChanged(FLastCursorPos, point);
  }
  FLastCursorPos = point;
}

// The segment's bounding box grown by the pen's width on every side.
void TTileEdit::LineChanged(TPoint AFrom, TPoint ATo) {
  const int64_t reach = std::max(1, MutableTileMap().Canvas().Pen.Width);
  Changed(TRect{Saturated(int64_t{std::min(AFrom.X, ATo.X)} - reach),
                Saturated(int64_t{std::min(AFrom.Y, ATo.Y)} - reach),
                Saturated(int64_t{std::max(AFrom.X, ATo.X)} + reach + 1),
                Saturated(int64_t{std::max(AFrom.Y, ATo.Y)} + reach + 1)});
}

void TTileEdit::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mousePressEvent(AEvent);
  Guarded([this] { Press(); });
}

// A quick second press paints like the first.
void TTileEdit::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mouseDoubleClickEvent(AEvent);
  Guarded([this] { Press(); });
}

// A failing segment shows "WUMS" and leaves the stroke as it was, to go on
// from the same point. Without the left button held the stroke is over,
// wherever its release went.
void TTileEdit::mouseMoveEvent(QMouseEvent* AEvent) {
  Guarded([this] {
    const bool held = QGuiApplication::mouseButtons() & Qt::LeftButton;
    if (!held) EndStroke();
    if (!held || !FMouseActive || !DrawsStrokes(FEditTool)) return;
    try {
      DrawSegment();
    } catch (...) {
      QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), "WUMS", QMessageBox::Ok, this)
          .exec();
    }
  });
  TTileView::mouseMoveEvent(AEvent);
}

// The stroke ends also for a release outside the editor: Qt brings it here,
// to the widget that took the press.
void TTileEdit::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mouseReleaseEvent(AEvent);
  Guarded([this] { EndStroke(); });
}
