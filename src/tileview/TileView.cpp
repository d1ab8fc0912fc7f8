#include "tileview/TileView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "image/BlockCopy.h"
#include "image/Canvas.h"
#include "image/PixelRows.h"
#include "image/GridChunk.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "trace/Trace.h"

namespace {

// A new view's size, map and buffer, before its owner places it or gives
// it a map.
constexpr int32_t InitialSize = 105;

std::unique_ptr<TPngImage> BlankImage(int32_t AWidth, int32_t AHeight) {
  return std::make_unique<TPngImage>(COLOR_RGBALPHA, 16, AWidth, AHeight);
}

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AImage) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AImage);
  return copy;
}

}  // namespace

TTileView::TTileView(QWidget* AOwner) : TTileView(AOwner, "TTileView") {}

TTileView::TTileView(QWidget* AOwner, const char* AClassName)
    : QWidget(AOwner), FClassName(AClassName), FRenderer(AClassName, InitialSize, InitialSize) {
  TTraceMethod trace(*this, "Create");
  resize(InitialSize, InitialSize);
  FTileMap = BlankImage(width(), height());
  setAttribute(Qt::WA_OpaquePaintEvent);
  FGridColor = GridColorFor(palette());
}

// Black lines as they always were on a light palette; on a dark one, the
// palette's text colour, which stands out from it and from dark tiles.
TColor TTileView::GridColorFor(const QPalette& APalette) {
  if (APalette.color(QPalette::Window).lightness() >= 128) return clBlack;
  const QColor text = APalette.color(QPalette::WindowText);
  return RGB(static_cast<uint8_t>(text.red()), static_cast<uint8_t>(text.green()), static_cast<uint8_t>(text.blue()));
}

TTileView::~TTileView() { TTraceMethod trace("TTileView.Destroy"); }

void TTileView::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  NewTileMap(ATileSize, ATileCountX, ATileCountY, 16);
}

void TTileView::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY, int ABitDepth) {
  TTraceMethod trace(*this, "NewTileMap");
  TPngImage map(COLOR_RGBALPHA, ABitDepth, rtl::Mul(ATileSize, ATileCountX), rtl::Mul(ATileSize, ATileCountY));
  SetAlpha(map, 0);
  TCanvas& canvas = map.Canvas();  // its first brush is solid white
  canvas.FillRect(canvas.ClipRect());
  // SetTileMap sets tile size and counts, so a failing count leaves them too.
  SetTileMap(map, ATileCountX, ATileCountY);
}

void TTileView::SetTileMap(TPngImage& ABitmap, int32_t ATileCountX, int32_t ATileCountY) {
  TTraceMethod trace(*this, "SetTileMap");
  // A count of 0 fails here, before anything has changed.
  ShowMap(ABitmap, TTileGrid{rtl::Div(ABitmap.Width(), ATileCountX), ATileCountX, ATileCountY});
}

void TTileView::SetTileMap(TPngImage& ABitmap, const TTileGrid& AGrid) {
  TTraceMethod trace(*this, "SetTileMap");
  ShowMap(ABitmap, AGrid);
}

void TTileView::ShowMap(TPngImage& ABitmap, const TTileGrid& AGrid) {
  if (!ABitmap.Transparent()) {
    ABitmap.CreateAlpha();
    SetAlpha(ABitmap, 255);
  }
  auto map = CopyOf(ABitmap);  // shares the planes until either image is written
  FRenderer.NewMap(ABitmap);
  FTileMap = std::move(map);
  FTileCountX = AGrid.CountX;
  FTileCountY = AGrid.CountY;
  FTileSize = AGrid.TileSize;
  resize(FTileMap->Width(), FTileMap->Height());
  FSelectedTile = TRect{0, 0, FTileSize, FTileSize};
  FScale = 1.0f;
  UpdateBackground();
  emit ScaleChanged();
}

void TTileView::SaveTileMap(const QString& AFile) {
  TTraceMethod trace(*this, "SaveTileMap");
  PutGridChunk(*FTileMap, Grid());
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
  emit ScaleChanged();
}

void TTileView::SetTileSize(int32_t Value) {
  TTraceMethod trace(*this, "SetTileSize");
  FTileSize = Value;
  Changed();
}

void TTileView::SetGrid(const TTileGrid& AGrid) {
  FTileSize = AGrid.TileSize;
  FTileCountX = AGrid.CountX;
  FTileCountY = AGrid.CountY;
  Changed();
  UpdateBackground();
}

void TTileView::SetUseGrid(bool Value) {
  TTraceMethod trace(*this, "SetUseGrid");
  FUseGrid = Value;
  Changed();
}

void TTileView::SetAllowSelecting(bool Value) {
  FAllowSelecting = Value;
  Changed(TMapRenderer::FrameArea(FSelectedTile));
}

void TTileView::SetAlpha(TPngImage& AImage, uint8_t AValue) {
  TTraceMethod trace(*this, "SetAlpha");
  PixelRows::FillAlpha(AImage, AValue);
}

// ---- Rendering ----

void TTileView::UpdateBackground() { FRenderer.UpdateBackground(Grid()); }

int32_t TTileView::TileStart(int32_t AMapCoordinate) const {
  return rtl::Mul(rtl::Div(AMapCoordinate, FTileSize), FTileSize);
}

void TTileView::SetSelectedTile(const TRect& ASelection) {
  Changed(TMapRenderer::FrameArea(FSelectedTile));
  FSelectedTile = ASelection;
  Changed(TMapRenderer::FrameArea(FSelectedTile));  // the frame holds the selection
}

// One mapping for the whole view, whatever rectangle Qt asks for: device
// pixel x shows map column Trunc(x / (Scale * device pixel ratio)), rows
// likewise, so a scrolled strip meets the picture already on screen. Only
// the map pixels shown are composed.
void TTileView::paintEvent(QPaintEvent* AEvent) {
  try {
    const QRect clip = AEvent->rect();
    if (clip.isEmpty()) return;
    const qreal ratio = devicePixelRatio();
    const long double scale = DeviceScale();
    FRenderer.SetScale(scale);
    const QRect device = QRectF(clip.x() * ratio, clip.y() * ratio, clip.width() * ratio, clip.height() * ratio)
                             .toAlignedRect();
    FScreen.Map(device, scale, FRenderer.Buffer().size());
    const TRect composed = FRenderer.Compose(
        TMapScene{*FTileMap, Grid(), FUseGrid, FAllowSelecting ? &FSelectedTile : nullptr, FGridColor},
        FScreen.Source());
    QPainter painter(this);
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));  // device pixels
    FScreen.Draw(painter, FRenderer.Buffer(), palette().color(QPalette::Window).rgb(), composed);
    FPaintedChanges = FRenderer.Changes();
  } catch (...) {
    SiMain->LogException("WMPaint");
  }
}

// A hidden view paints nothing, so its changes are counted apart.
void TTileView::Refresh() {
  const uint64_t changes = FRenderer.Changes();
  if (FPaintedChanges != changes) repaint();
  if (FRefreshedChanges == changes) return;
  FRefreshedChanges = changes;
  emit Refreshed();
}

// ---- Selection by mouse ----

long double TTileView::DeviceScale() const { return static_cast<long double>(FScale) * devicePixelRatio(); }

// Qt hands a device pixel's position over divided by the ratio; the tolerance
// takes back what that division lost, so the pixel comes back whole.
TPoint TTileView::DevicePoint(const QPointF& APosition) const {
  constexpr double Tolerance = 1e-6;
  const qreal ratio = devicePixelRatio();
  const auto device = [&](qreal ACoordinate) {
    return rtl::Trunc(std::floor(static_cast<long double>(ACoordinate) * ratio + Tolerance));
  };
  return TPoint{device(APosition.x()), device(APosition.y())};
}

// Qt (6.4) gives a widget its event's position rounded to whole logical
// pixels; the scene position, the window's, keeps the fraction, and the
// widget lies a whole number of pixels from the window's corner. A position
// with a fraction of its own is taken as it is.
QPointF TTileView::PointerPosition(const QMouseEvent& AEvent) {
  const QPointF position = AEvent.position();
  if (position != QPointF(position.toPoint())) return position;
  const QPointF scene = AEvent.scenePosition();
  return position + (scene - QPointF(scene.toPoint()));
}

TPoint TTileView::MapPointAt(const QPointF& APosition) const {
  const TPoint device = DevicePoint(APosition);
  const long double scale = DeviceScale();
  const auto column = [&](int32_t ADevice) {
    return rtl::Trunc(std::floor(rtl::Quot(static_cast<long double>(ADevice), scale)));
  };
  return TPoint{column(device.X), column(device.Y)};
}

void TTileView::GetScaledCursorPos(TPoint& APoint) {
  TTraceMethod trace(*this, "GetScaledCursorPos");
  const TPoint device = DevicePoint(FCursorPos);
  const long double scale = DeviceScale();
  const auto nearest = [&](int32_t ADevice) {
    return rtl::Round(rtl::Quot(static_cast<long double>(ADevice), scale));
  };
  APoint = TPoint{nearest(device.X), nearest(device.Y)};
}

bool TTileView::event(QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      FCursorPos = PointerPosition(*static_cast<QMouseEvent*>(AEvent));
      break;
    case QEvent::PaletteChange:
      FGridColor = GridColorFor(palette());
      Changed();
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
  const bool pressed = Guarded([&] {
    TTraceMethod trace(*this, "WMClick");
    if (FAllowSelecting) {
      const TPoint point = MapPointAt(FCursorPos);
      const int32_t left = TileStart(point.X), top = TileStart(point.Y);
      SetSelectedTile(TRect{left, top, rtl::Add(left, FTileSize), rtl::Add(top, FTileSize)});
    }
    FPressed = true;
  });
  if (pressed) emit OnPress(AEvent->modifiers());
}

// While the left button is held, the selection's right and bottom follow the
// end of the tile under the cursor, cut to the map, never left of or above
// the anchor.
void TTileView::mouseMoveEvent(QMouseEvent*) {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  if (FPressed) Guarded([&] { emit OnDrag(MapPointAt(FCursorPos)); });
  if (!FAllowSelecting || !FAllowMultiSelect) return;
  Guarded([&] {
    const TPoint point = MapPointAt(FCursorPos);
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
  const bool over =
      FCursorPos.x() >= 0 && FCursorPos.y() >= 0 && FCursorPos.x() < width() && FCursorPos.y() < height();
  if (over) emit OnClick();
  emit OnRelease(over);
}

// The second press of a double click selects nothing and cannot click.
void TTileView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) QWidget::mouseDoubleClickEvent(AEvent);
}

// ---- Copying tiles between views ----

// A press on the last, partial tile selects past the map: only the map's
// part of the block is taken, so nothing is read outside it.
TRect TTileView::CopyTarget(const TTileView& AView, const TBlockPlacement& APlacement) const {
  TRect target = BlockCopyTarget(*AView.FTileMap, AView.FSelectedTile, AView.FTileSize, *FTileMap,
                                 TPoint{FSelectedTile.Left, FSelectedTile.Top},
                                 PlacedTileSize(AView, APlacement.KeepPixelSize));
  target.Right = std::min(target.Right, APlacement.Bounds.Right);
  target.Bottom = std::min(target.Bottom, APlacement.Bounds.Bottom);
  return target;
}

TPoint TTileView::BlockSize(const TTileView& AView, bool AKeepPixelSize) const {
  return BlockCopySize(*AView.FTileMap, AView.FSelectedTile, AView.FTileSize, PlacedTileSize(AView, AKeepPixelSize));
}

void TTileView::CopySelectedTile(TTileView& AView) { CopySelectedTile(AView, TBlockPlacement{}); }

void TTileView::CopySelectedTile(TTileView& AView, const TBlockPlacement& APlacement) {
  TTraceMethod trace(*this, "CopySelectedTile");
  const TRect target = CopyTarget(AView, APlacement);
  const double ratio = BlockCopyRatio(AView.FTileSize, PlacedTileSize(AView, APlacement.KeepPixelSize));
  SetSelectedTile(target);
  CopyBlock(*AView.FTileMap, TPoint{AView.FSelectedTile.Left, AView.FSelectedTile.Top}, ratio, *FTileMap, target);
}

// ---- The whole map's state ----

TMapState TTileView::CopyMapState() const {
  return TMapState{CopyOf(*FTileMap), FTileSize, FTileCountX, FTileCountY, FSelectedTile, {}};
}

// Like SetTileMap but without a copy and keeping the scale, so that undoing
// a new map costs no more than the map it brings back.
TMapState TTileView::ExchangeMapState(TMapState AState) {
  if (!AState.Map) throw Exception("No tile map to show");
  if (!AState.Map->Transparent()) {
    AState.Map->CreateAlpha();
    SetAlpha(*AState.Map, 255);
  }
  const int32_t width = rtl::Trunc(static_cast<long double>(AState.Map->Width()) * FScale);
  const int32_t height = rtl::Trunc(static_cast<long double>(AState.Map->Height()) * FScale);
  FRenderer.NewMap(*AState.Map);
  TMapState replaced{std::move(FTileMap), FTileSize, FTileCountX, FTileCountY, FSelectedTile, {}};
  FTileMap = std::move(AState.Map);
  FTileSize = AState.TileSize;
  FTileCountX = AState.TileCountX;
  FTileCountY = AState.TileCountY;
  FSelectedTile = AState.Selection;
  resize(width, height);
  UpdateBackground();
  return replaced;
}
