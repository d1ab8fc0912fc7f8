#include "tileview/TileView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "trace/Trace.h"

namespace {

// A new view's size, before its owner places it or gives it a map: that of
// a new model's map.
constexpr int32_t InitialSize = 105;

}  // namespace

TTileView::TTileView(QWidget* AOwner) : TTileView(AOwner, "TTileView") {}

TTileView::TTileView(QWidget* AOwner, const char* AClassName)
    : QWidget(AOwner),
      FClassName(AClassName),
      FRenderer(AClassName, InitialSize, InitialSize),
      FOwnModel(std::make_unique<TTileMapModel>(AClassName)),
      FModel(FOwnModel.get()) {
  TTraceMethod trace(*this, "Create");
  resize(InitialSize, InitialSize);
  Observe(*FModel);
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

// The model of its own goes with the view, which must not hear of it.
TTileView::~TTileView() {
  TTraceMethod trace("TTileView.Destroy");
  disconnect(FModel, nullptr, this, nullptr);
}

// ---- The model shown ----

void TTileView::SetModel(TTileMapModel& AModel) {
  if (&AModel == FModel) return;
  if (FModel) disconnect(FModel, nullptr, this, nullptr);
  FModel = &AModel;
  Observe(AModel);
  if (FOwnModel.get() != FModel) FOwnModel.reset();
  ShowReplaced(false);
}

// Each change shows at the next Refresh; none raises, as none may through
// the model's signal.
void TTileView::Observe(TTileMapModel& AModel) {
  connect(&AModel, &TTileMapModel::PixelsChanged, this, [this](TRect AArea) { Changed(AArea); });
  connect(&AModel, &TTileMapModel::SelectionChanged, this, [this] { ShowSelection(); });
  connect(&AModel, &TTileMapModel::GridChanged, this, [this] {
    Changed();
    UpdateBackground();
  });
  connect(&AModel, &TTileMapModel::Replaced, this, [this](bool AFresh) { Guarded([&] { ShowReplaced(AFresh); }); });
  connect(&AModel, &QObject::destroyed, this, [this] {
    FModel = nullptr;
    FOwnModel = std::make_unique<TTileMapModel>(FClassName);
    SetModel(*FOwnModel);
  });
}

// The control becomes the map's size at the scale shown, as far as a widget
// can be that large.
void TTileView::ShowReplaced(bool AFresh) {
  const TPngImage& map = FModel->TileMap();
  FRenderer.NewMap(map);
  FShownSelection = FModel->SelectedTile();
  if (AFresh) FScale = 1.0f;
  const auto scaled = [this](int32_t ASize) {
    return static_cast<int>(std::min<long double>(static_cast<long double>(ASize) * FScale, QWIDGETSIZE_MAX));
  };
  resize(scaled(map.Width()), scaled(map.Height()));
  UpdateBackground();
  if (AFresh) emit ScaleChanged();
}

void TTileView::ShowSelection() {
  Changed(TMapRenderer::FrameArea(FShownSelection));
  FShownSelection = FModel->SelectedTile();
  Changed(TMapRenderer::FrameArea(FShownSelection));  // the frame holds the selection
}

void TTileView::Select(const TRect& ASelection) {
  if (FModel == FOwnModel.get())
    FModel->SetSelectedTile(ASelection);
  else
    emit SelectionRequested(ASelection);
}

void TTileView::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  FModel->NewTileMap(ATileSize, ATileCountX, ATileCountY);
}

void TTileView::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY, int ABitDepth) {
  FModel->NewTileMap(ATileSize, ATileCountX, ATileCountY, ABitDepth);
}

void TTileView::SetTileMap(TPngImage& ABitmap, int32_t ATileCountX, int32_t ATileCountY) {
  FModel->SetTileMap(ABitmap, ATileCountX, ATileCountY);
}

void TTileView::SetTileMap(TPngImage& ABitmap, const TTileGrid& AGrid) { FModel->SetTileMap(ABitmap, AGrid); }

void TTileView::SaveTileMap(const QString& AFile) { FModel->SaveTileMap(AFile); }

void TTileView::SetScale(float Value) {
  TTraceMethod trace(*this, "SetScale");
  if (!(Value > 0)) return;
  FScale = Value;
  Changed(TRect{});
  const int32_t newWidth = rtl::Trunc(static_cast<long double>(TileMap().Width()) * Value);
  resize(newWidth, height());
  resize(newWidth, rtl::Trunc(static_cast<long double>(TileMap().Height()) * Value));
  emit ScaleChanged();
}

void TTileView::SetUseGrid(bool Value) {
  TTraceMethod trace(*this, "SetUseGrid");
  FUseGrid = Value;
  Changed();
}

void TTileView::SetAllowSelecting(bool Value) {
  FAllowSelecting = Value;
  Changed(TMapRenderer::FrameArea(FShownSelection));
}

// ---- Rendering ----

void TTileView::UpdateBackground() { FRenderer.UpdateBackground(Grid()); }

int32_t TTileView::TileStart(int32_t AMapCoordinate) const {
  return rtl::Mul(rtl::Div(AMapCoordinate, TileSize()), TileSize());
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
    const TRect selection = SelectedTile();
    const TRect composed = FRenderer.Compose(
        TMapScene{TileMap(), Grid(), FUseGrid, FAllowSelecting ? &selection : nullptr, FGridColor}, FScreen.Source());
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
      Select(TRect{left, top, rtl::Add(left, TileSize()), rtl::Add(top, TileSize())});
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
    const int32_t right = std::min(rtl::Add(TileStart(point.X), TileSize()), TileMap().Width());
    const int32_t bottom = std::min(rtl::Add(TileStart(point.Y), TileSize()), TileMap().Height());
    const TRect selection = SelectedTile();
    if (right > selection.Left && bottom > selection.Top) Select(TRect{selection.Left, selection.Top, right, bottom});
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

void TTileView::CopySelectedTile(TTileView& AView) { FModel->CopySelectedTile(*AView.FModel); }

void TTileView::CopySelectedTile(TTileView& AView, const TBlockPlacement& APlacement) {
  FModel->CopySelectedTile(*AView.FModel, APlacement);
}
