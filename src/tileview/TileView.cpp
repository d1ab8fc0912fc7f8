#include "tileview/TileView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "image/Canvas.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "tileview/ScreenCopy.h"
#include "trace/Trace.h"

namespace {

// The base paint box's size before its owner places it.
constexpr int32_t InitialSize = 105;

std::unique_ptr<TPngImage> BlankImage(int32_t AWidth, int32_t AHeight) {
  return std::make_unique<TPngImage>(COLOR_RGBALPHA, 16, AWidth, AHeight);
}

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AImage) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AImage);
  return copy;
}

// Trunc((ALength / AFromTile) * AToTile): divide first, then multiply, in
// extended precision; a tile size of 0 fails the division.
int32_t ResampledLength(int32_t ALength, int32_t AFromTile, int32_t AToTile) {
  return rtl::Trunc(rtl::Quot(static_cast<long double>(ALength), static_cast<long double>(AFromTile)) * AToTile);
}

// Nearest neighbour toward the top-left: AStart + Trunc(AIndex * ARatio),
// the product of the integer and the double formed in extended precision.
int32_t SamplePosition(int32_t AStart, int32_t AIndex, double ARatio) {
  return rtl::Add(AStart, rtl::Trunc(static_cast<long double>(AIndex) * ARatio));
}

// Range check error unless both ends of a run of positions index an extent
// of ALength (image widths are at most 65536, so columns stay in 0..65535).
// Positions sampled with one ratio run one way, so the ends bound them all.
void CheckSpan(int32_t AFirst, int32_t ALast, int32_t ALength) {
  rtl::CheckRange(AFirst, 0, int64_t{ALength} - 1);
  rtl::CheckRange(ALast, 0, int64_t{ALength} - 1);
}

// The pixels of ATo (not empty) in ATarget, colour and alpha, := those of
// ASource sampled from AFrom on at ARatio source pixels a target pixel. Every
// index is checked before the first pixel is written; then rows are copied
// whole, alpha first, through their row pointers.
void CopyBlock(const TPngImage& ASource, TPoint AFrom, double ARatio, TPngImage& ATarget, const TRect& ATo) {
  const int32_t width = ATo.Right - ATo.Left, height = ATo.Bottom - ATo.Top;
  std::vector<int32_t> columns(static_cast<size_t>(width));
  for (int32_t j = 0; j < width; ++j) columns[j] = SamplePosition(AFrom.X, j, ARatio);
  CheckSpan(columns.front(), columns.back(), ASource.Width());
  CheckSpan(AFrom.Y, SamplePosition(AFrom.Y, height - 1, ARatio), ASource.Height());
  CheckSpan(ATo.Left, ATo.Right - 1, ATarget.Width());
  CheckSpan(ATo.Top, ATo.Bottom - 1, ATarget.Height());

  const bool straight = ARatio == 1.0;
  for (int32_t i = 0; i < height; ++i) {
    const int32_t sourceRow = SamplePosition(AFrom.Y, i, ARatio);
    const uint8_t* sourceAlpha = ASource.AlphaScanline(sourceRow);
    const uint8_t* sourceColour = ASource.Scanline(sourceRow);
    uint8_t* targetAlpha = ATarget.AlphaScanline(ATo.Top + i) + ATo.Left;
    uint8_t* targetColour = ATarget.Scanline(ATo.Top + i) + size_t(ATo.Left) * 3;
    if (straight) {  // rows may overlap when a view copies from itself
      std::memmove(targetAlpha, sourceAlpha + AFrom.X, size_t(width));
      std::memmove(targetColour, sourceColour + size_t(AFrom.X) * 3, size_t(width) * 3);
      continue;
    }
    for (int32_t j = 0; j < width; ++j) targetAlpha[j] = sourceAlpha[columns[j]];
    for (int32_t j = 0; j < width; ++j) std::memcpy(targetColour + size_t(j) * 3, sourceColour + size_t(columns[j]) * 3, 3);
  }
}

// Grid lines i = First .. Last (none when Last < First).
struct TLineIndices {
  int32_t First = 1, Last = 0;
};

// The grid lines i in 1 .. ACount - 1, at ATileSize * i, that lie in
// [AStart, AEnd) (AStart >= 0). Fails as the lines' products for all of
// them would: the product of the last is the largest in size. A tile size
// of 0 puts every line on 0, and one of them stands for all.
TLineIndices LinesWithin(int32_t ATileSize, int32_t ACount, int32_t AStart, int32_t AEnd) {
  const int32_t last = rtl::Sub(ACount, 1);
  if (last < 1) return {};
  rtl::Mul(ATileSize, last);
  if (ATileSize == 0) return AStart == 0 && AEnd > 0 ? TLineIndices{1, 1} : TLineIndices{};
  if (ATileSize < 0) return {};  // every line lies left of or above the map
  const int64_t first = std::max<int64_t>(1, (int64_t{AStart} + ATileSize - 1) / ATileSize);
  const int64_t lastWithin = std::min<int64_t>(last, (int64_t{AEnd} - 1) / ATileSize);
  return {static_cast<int32_t>(first), static_cast<int32_t>(lastWithin)};
}

}  // namespace

TTileView::TTileView(QWidget* AOwner) : TTileView(AOwner, "TTileView") {}

TTileView::TTileView(QWidget* AOwner, const char* AClassName) : QWidget(AOwner), FClassName(AClassName) {
  TTraceMethod trace(*this, "Create");
  resize(InitialSize, InitialSize);
  FBuffer = BlankImage(width(), height());
  FTileMap = BlankImage(width(), height());
  FBackground = BlankImage(width(), height());
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TTileView::~TTileView() {
  TTraceMethod trace("TTileView.Destroy");
  FBuffer.reset();
  FTileMap.reset();
  FBackground.reset();
}

void TTileView::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  TTraceMethod trace(*this, "NewTileMap");
  TPngImage map(COLOR_RGBALPHA, 16, rtl::Mul(ATileSize, ATileCountX), rtl::Mul(ATileSize, ATileCountY));
  SetAlpha(map, 0);
  TCanvas& canvas = map.Canvas();  // its first brush is solid white
  canvas.FillRect(canvas.ClipRect());
  // SetTileMap sets tile size and counts, so a failing count leaves them too.
  SetTileMap(map, ATileCountX, ATileCountY);
}

void TTileView::SetTileMap(TPngImage& ABitmap, int32_t ATileCountX, int32_t ATileCountY) {
  TTraceMethod trace(*this, "SetTileMap");
  // A count of 0 fails here, before anything has changed.
  const int32_t tileSize = rtl::Div(ABitmap.Width(), ATileCountX);
  if (!ABitmap.Transparent()) {
    ABitmap.CreateAlpha();
    SetAlpha(ABitmap, 255);
  }
  auto map = CopyOf(ABitmap);
  auto buffer = CopyOf(ABitmap);
  FTileMap = std::move(map);
  FBuffer = std::move(buffer);
  FTileCountX = ATileCountX;
  FTileCountY = ATileCountY;
  FTileSize = tileSize;
  resize(FTileMap->Width(), FTileMap->Height());
  FSelectedTile = TRect{0, 0, FTileSize, FTileSize};
  FScale = 1.0f;
  Changed();
  UpdateBackground();
}

void TTileView::SaveTileMap(const QString& AFile) {
  TTraceMethod trace(*this, "SaveTileMap");
  FTileMap->SaveToFile(std::filesystem::path(AFile.toStdU16String()));
}

void TTileView::SetScale(float Value) {
  TTraceMethod trace(*this, "SetScale");
  if (!(Value > 0)) return;
  FScale = Value;
  Changed(TRect{});
  const int32_t newWidth = rtl::Trunc(static_cast<long double>(FTileMap->Width()) * Value);
  resize(newWidth, height());
  resize(newWidth, rtl::Trunc(static_cast<long double>(FTileMap->Height()) * Value));
}

void TTileView::SetTileSize(int32_t Value) {
  TTraceMethod trace(*this, "SetTileSize");
  FTileSize = Value;
  Changed();
}

void TTileView::SetUseGrid(bool Value) {
  TTraceMethod trace(*this, "SetUseGrid");
  FUseGrid = Value;
  Changed();
}

void TTileView::SetAllowSelecting(bool Value) {
  FAllowSelecting = Value;
  Changed(FrameArea());
}

void TTileView::SetAlpha(TPngImage& AImage, uint8_t AValue) {
  TTraceMethod trace(*this, "SetAlpha");
  if (!AImage.Transparent()) throw Exception("The image has no alpha plane to set");
  if (AImage.Width() > 0) rtl::CheckColumn(AImage.Width() - 1);
  for (int32_t y = 0; y < AImage.Height(); ++y) std::memset(AImage.AlphaScanline(y), AValue, AImage.Width());
}

// ---- Rendering ----

void TTileView::UpdateBackground() {
  TTraceMethod trace(*this, "UpdateBackground");
  SiMain->LogInteger("BG_Width", FBackground->Width());
  SiMain->LogInteger("BG_Height", FBackground->Height());
  SiMain->LogInteger("Buffer_Width", FBuffer->Width());
  SiMain->LogInteger("Buffer_Height", FBuffer->Height());
  try {
    auto board = BlankImage(FBuffer->Width(), FBuffer->Height());
    SetAlpha(*board, 255);
    TCanvas& canvas = board->Canvas();
    canvas.Brush = TBrush{clWhite, bsSolid};
    canvas.FillRect(canvas.ClipRect());
    DrawCheckerboard(*board);
    FBackground = std::move(board);
    Changed();
  } catch (...) {
    SiMain->LogException("UpdateBackground");
  }
}

// Each tile cell has a grey square of TileSize div 2 at its top-left corner
// and one of the rest at its bottom-right; cells run one column and one row
// past the counts, to cover a remainder of the map. Cells are the same in
// every row of cells, so the first row is drawn and repeated.
void TTileView::DrawCheckerboard(TPngImage& AImage) const {
  if (FTileSize <= 0 || FTileCountX < 0 || FTileCountY < 0) return;  // no cell reaches into the image
  TCanvas& canvas = AImage.Canvas();
  canvas.Pen.Color = clGray;
  canvas.Brush = TBrush{clGray, bsSolid};
  const int32_t half = FTileSize / 2;
  for (int32_t i = 0; i <= FTileCountX && int64_t{FTileSize} * i < AImage.Width(); ++i) {
    const int32_t x = rtl::Mul(FTileSize, i);
    canvas.Rectangle(x, 0, rtl::Add(x, half), half);
    canvas.Rectangle(rtl::Add(x, half), half, rtl::Mul(FTileSize, rtl::Add(i, 1)), FTileSize);
  }
  const int64_t cellRows = std::min<int64_t>(AImage.Height(), int64_t{FTileSize} * (int64_t{FTileCountY} + 1));
  const size_t rowBytes = size_t(AImage.Width()) * 3;
  for (int32_t y = FTileSize; y < cellRows; ++y)
    std::memcpy(AImage.Scanline(y), AImage.Scanline(y % FTileSize), rowBytes);
}

void TTileView::PaintBackground() {
  TTraceMethod trace(*this, "PaintBackground");
  try {
    FBuffer->Canvas().Draw(0, 0, *FBackground);
  } catch (...) {
    SiMain->LogException("PaintBackground");
  }
}

// No lines along the map's border: line i lies on the first pixel row (or
// column) of tile row (or column) i. Only the lines that can meet the clip
// are drawn, so a paint costs what it shows also for absurd tile counts.
void TTileView::DrawGrid() {
  TTraceMethod trace(*this, "DrawGrid");
  TCanvas& canvas = FBuffer->Canvas();
  canvas.Pen.Color = clBlack;
  const TRect clip = canvas.ClipRect();
  const TLineIndices rows = LinesWithin(FTileSize, FTileCountY, clip.Top, clip.Bottom);
  for (int32_t i = rows.First; i <= rows.Last; ++i) {
    canvas.MoveTo(0, rtl::Mul(FTileSize, i));
    canvas.LineTo(FBuffer->Width(), rtl::Mul(FTileSize, i));
  }
  const TLineIndices columns = LinesWithin(FTileSize, FTileCountX, clip.Left, clip.Right);
  for (int32_t i = columns.First; i <= columns.Last; ++i) {
    canvas.MoveTo(rtl::Mul(FTileSize, i), 0);
    canvas.LineTo(rtl::Mul(FTileSize, i), FBuffer->Height());
  }
}

// The outline of (Left, Top)-(Right + 1, Bottom + 1): the frame lies on the
// grid lines around the selection, its right and bottom sides on the first
// column and row after it.
void TTileView::DrawFrame() {
  TCanvas& canvas = FBuffer->Canvas();
  canvas.Pen.Color = clRed;
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(FSelectedTile.Left, FSelectedTile.Top, rtl::Add(FSelectedTile.Right, 1),
                   rtl::Add(FSelectedTile.Bottom, 1));
}

void TTileView::Changed() {
  ++FChangeCount;
  FComposedArea = TRect{};
  FStale = TRect{};
}

void TTileView::Changed(const TRect& AArea) {
  ++FChangeCount;
  FStale = Union(FStale, Intersect(AArea, FComposedArea));
}

// A paint after a small change (a click, a tile exchange) composes the few
// pixels it touched; one after a scroll, what came into view.
void TTileView::Compose(const TRect& AArea) {
  const TRect composed = FComposedArea;
  const bool cached = Contains(composed, AArea);
  const TRect stale = cached ? Intersect(FStale, AArea) : AArea;
  FComposedArea = TRect{};  // nothing is known composed while the buffer is drawn on
  if (!IsEmpty(stale)) ComposeLayers(stale);
  FComposedArea = cached && Contains(AArea, FStale) ? composed : AArea;
  FStale = TRect{};
}

void TTileView::ComposeLayers(const TRect& AArea) {
  TCanvas& canvas = FBuffer->Canvas();
  canvas.SetClipRect(AArea);
  PaintBackground();
  canvas.Draw(0, 0, *FTileMap);
  if (FUseGrid) DrawGrid();
  if (FAllowSelecting) DrawFrame();
}

int32_t TTileView::TileStart(int32_t AMapCoordinate) const {
  return rtl::Mul(rtl::Div(AMapCoordinate, FTileSize), FTileSize);
}

void TTileView::SetSelectedTile(const TRect& ASelection) {
  Changed(FrameArea());
  FSelectedTile = ASelection;
  Changed(FrameArea());  // the frame holds the selection
}

TRect TTileView::FrameArea() const {
  const TRect& s = FSelectedTile;
  const auto pastEnd = [](int32_t AValue) { return AValue < INT32_MAX ? AValue + 1 : AValue; };
  return TRect{std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), pastEnd(std::max(s.Left, s.Right)),
               pastEnd(std::max(s.Top, s.Bottom))};
}

// The event's rectangle C (control pixels) shows buffer columns from
// Trunc(C.Left / Scale), Trunc(C.Width / Scale) of them stretched to C's
// width, rows likewise; only the buffer pixels sampled are composed.
void TTileView::paintEvent(QPaintEvent* AEvent) {
  try {
    const QRect clip = AEvent->rect();
    if (clip.isEmpty()) return;
    const TAxisMap columns(rtl::Trunc(rtl::Quot(clip.left(), FScale)), rtl::Trunc(rtl::Quot(clip.width(), FScale)),
                           clip.width());
    const TAxisMap rows(rtl::Trunc(rtl::Quot(clip.top(), FScale)), rtl::Trunc(rtl::Quot(clip.height(), FScale)),
                        clip.height());
    const TRect sampled{columns.First(), rows.First(), rtl::Add(columns.Last(), 1), rtl::Add(rows.Last(), 1)};
    Compose(Intersect(sampled, TRect{0, 0, FBuffer->Width(), FBuffer->Height()}));
    StretchCopy(*FBuffer, columns, rows, palette().color(QPalette::Window).rgb(), FShown);
    QPainter(this).drawImage(clip.topLeft(), FShown);
    FPaintedCount = FChangeCount;
  } catch (...) {
    SiMain->LogException("WMPaint");
  }
}

void TTileView::Refresh() {
  if (FPaintedCount != FChangeCount) repaint();
}

// ---- Selection by mouse ----

TPoint TTileView::ControlPoint(const QPointF& APosition) {
  return TPoint{static_cast<int32_t>(std::floor(APosition.x())), static_cast<int32_t>(std::floor(APosition.y()))};
}

TPoint TTileView::MapPoint(const TPoint& AControlPoint) const {
  return TPoint{rtl::Trunc(rtl::Quot(AControlPoint.X, FScale)), rtl::Trunc(rtl::Quot(AControlPoint.Y, FScale))};
}

void TTileView::GetScaledCursorPos(TPoint& APoint) {
  TTraceMethod trace(*this, "GetScaledCursorPos");
  APoint = FCursorPos;
  APoint.X = rtl::Round(rtl::Quot(APoint.X, FScale));
  APoint.Y = rtl::Round(rtl::Quot(APoint.Y, FScale));
}

bool TTileView::event(QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      FCursorPos = ControlPoint(static_cast<QMouseEvent*>(AEvent)->position());
      break;
    default:
      break;
  }
  return QWidget::event(AEvent);
}

// The press selects the one tile under the cursor, not limited to the map.
// A press that fails (a tile size of 0) changes nothing, so its release
// does not click either.
void TTileView::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return QWidget::mousePressEvent(AEvent);
  Guarded([&] {
    TTraceMethod trace(*this, "WMClick");
    if (FAllowSelecting) {
      const TPoint point = MapPoint(FCursorPos);
      const int32_t left = TileStart(point.X), top = TileStart(point.Y);
      SetSelectedTile(TRect{left, top, rtl::Add(left, FTileSize), rtl::Add(top, FTileSize)});
    }
    FPressed = true;
  });
}

// While the left button is held, the selection's right and bottom follow the
// end of the tile under the cursor, cut to the map, never left of or above
// the anchor.
void TTileView::mouseMoveEvent(QMouseEvent*) {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || !FAllowSelecting || !FAllowMultiSelect) return;
  Guarded([&] {
    const TPoint point = MapPoint(FCursorPos);
    const int32_t right = std::min(rtl::Add(TileStart(point.X), FTileSize), FTileMap->Width());
    const int32_t bottom = std::min(rtl::Add(TileStart(point.Y), FTileSize), FTileMap->Height());
    if (right > FSelectedTile.Left && bottom > FSelectedTile.Top)
      SetSelectedTile(TRect{FSelectedTile.Left, FSelectedTile.Top, right, bottom});
  });
}

void TTileView::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(AEvent);
  if (!FPressed) return;
  FPressed = false;
  if (rect().contains(FCursorPos.X, FCursorPos.Y)) emit OnClick();
}

// The second press of a double click selects nothing and cannot click.
void TTileView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) QWidget::mouseDoubleClickEvent(AEvent);
}

// ---- Copying tiles between views ----

void TTileView::CopySelectedTile(TTileView& AView) {
  TTraceMethod trace(*this, "CopySelectedTile");
  const TPngImage& source = *AView.FTileMap;
  // A press on the last, partial tile selects past the map: only the map's
  // part of the block is taken, so nothing is read outside it.
  TRect block = AView.FSelectedTile;
  block.Right = std::min(block.Right, source.Width());
  block.Bottom = std::min(block.Bottom, source.Height());
  int32_t width = ResampledLength(rtl::Sub(block.Right, block.Left), AView.FTileSize, FTileSize);
  int32_t height = ResampledLength(rtl::Sub(block.Bottom, block.Top), AView.FTileSize, FTileSize);
  const double ratio = static_cast<double>(
      rtl::Quot(static_cast<long double>(AView.FTileSize), static_cast<long double>(FTileSize)));

  const TRect& at = FSelectedTile;
  if (rtl::Add(at.Top, height) > FTileMap->Height()) height = rtl::Sub(FTileMap->Height(), at.Top);
  if (rtl::Add(at.Left, width) > FTileMap->Width()) width = rtl::Sub(FTileMap->Width(), at.Left);
  SetSelectedTile(TRect{at.Left, at.Top, rtl::Add(at.Left, width), rtl::Add(at.Top, height)});
  if (width > 0 && height > 0) CopyBlock(source, TPoint{block.Left, block.Top}, ratio, *FTileMap, FSelectedTile);
}
