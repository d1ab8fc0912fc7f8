// Frames of a maximised tile view: a 1920 x 1080 view of a 4096 x 4096 map
// at 25 to 800 %, against the obvious Qt way's frame of the same view (the
// visible part of a premultiplied image drawn by QPainter::drawImage without
// smoothing over a checkerboard brush, grid lines and the selection frame
// drawn on it). A change of everything (the grid switched, New, Open, an undo
// of a large step), a tile exchange, and a repaint with nothing changed
// against a memcpy of the viewport's bytes.

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "TileMapPicture.h"
#include "image/PngImage.h"
#include "tileview/TileView.h"

namespace {

constexpr int32_t MapSize = TileMapPictureSize, Tile = 16, ViewWidth = 1920, ViewHeight = 1080;
const std::vector<int> Zooms{25, 100, 200, 400, 800};

const TPngImage& Map() {
  static const std::unique_ptr<TPngImage> map = TileMapPicture(Tile);
  return *map;
}

// A widget of AContent's size in a 1920 x 1080 scroll area, scrolled so
// that the map's centre is in the middle, shown and painted once.
struct TMaximised {
  QScrollArea Area;
  explicit TMaximised(QWidget* AContent) {
    Area.setFrameShape(QFrame::NoFrame);
    Area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.resize(ViewWidth, ViewHeight);
    Area.setWidget(AContent);
    Area.show();
    Area.horizontalScrollBar()->setValue((AContent->width() - ViewWidth) / 2);
    Area.verticalScrollBar()->setValue((AContent->height() - ViewHeight) / 2);
    QApplication::processEvents();
  }
};

struct TMaximisedView {
  TTileView* View = new TTileView(nullptr);
  float Scale;
  TMaximised Shown;

  explicit TMaximisedView(int AZoom) : Scale(AZoom / 100.0f), Shown(Prepared(View, Scale)) { View->Refresh(); }
  static TTileView* Prepared(TTileView* AView, float AScale) {
    TPngImage map;
    map.Assign(Map());
    AView->SetTileMap(map, MapSize / Tile, MapSize / Tile);
    AView->SetScale(AScale);
    return AView;
  }
  // A left press and release at map pixel (AX, AY).
  void Click(int32_t AX, int32_t AY) {
    const QPointF at(AX * Scale + 1, AY * Scale + 1);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(View, &event);
    }
  }
};

// The Qt way: the map as a premultiplied image, drawn scaled without
// smoothing over a brush of one checkerboard cell, the grid as lines and the
// selection as a rectangle, everything in the paint event's rectangle.
class TQtWayView : public QWidget {
 public:
  explicit TQtWayView(float AScale)
      : FScale(AScale), FMap(Premultiplied(Map())), FCell(Cell(qMax(1, qRound(Tile * AScale)))) {
    resize(qRound(MapSize * AScale), qRound(MapSize * AScale));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* AEvent) override {
    const QRect clip = AEvent->rect();
    QPainter painter(this);
    painter.fillRect(clip, QBrush(FCell));
    const QRectF source(clip.left() / FScale, clip.top() / FScale, clip.width() / FScale, clip.height() / FScale);
    painter.drawImage(QRectF(clip), FMap, source);
    painter.setPen(Qt::black);
    const int first = qMax(1, int(source.left()) / Tile), last = int(source.right()) / Tile;
    for (int i = first; i <= last; ++i) painter.drawLine(QLineF(i * Tile * FScale, clip.top(), i * Tile * FScale, clip.bottom()));
    const int top = qMax(1, int(source.top()) / Tile), bottom = int(source.bottom()) / Tile;
    for (int i = top; i <= bottom; ++i) painter.drawLine(QLineF(clip.left(), i * Tile * FScale, clip.right(), i * Tile * FScale));
    painter.setPen(Qt::red);
    painter.drawRect(QRectF(2048 * FScale, 2048 * FScale, Tile * FScale, Tile * FScale));
  }

 private:
  static QImage Premultiplied(const TPngImage& AMap) {
    QImage image(AMap.Width(), AMap.Height(), QImage::Format_ARGB32_Premultiplied);
    for (int32_t y = 0; y < AMap.Height(); ++y) {
      const uint8_t* bgr = AMap.Scanline(y);
      const uint8_t* alpha = AMap.AlphaScanline(y);
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int32_t x = 0; x < AMap.Width(); ++x)
        line[x] = qPremultiply(qRgba(bgr[x * 3 + 2], bgr[x * 3 + 1], bgr[x * 3], alpha[x]));
    }
    return image;
  }
  // One tile cell of the checkerboard on screen: grey at its top-left and bottom-right.
  static QImage Cell(int ASize) {
    QImage cell(ASize, ASize, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    const int half = ASize / 2;
    painter.fillRect(0, 0, half, half, Qt::gray);
    painter.fillRect(half, half, ASize - half, ASize - half, Qt::gray);
    return cell;
  }

  float FScale;
  QImage FMap;
  QImage FCell;
};

void QtWayFrame(benchmark::State& AState) {
  auto* view = new TQtWayView(AState.range(0) / 100.0f);
  TMaximised shown(view);
  for (auto _ : AState) view->repaint();
}

void WholeViewChange(benchmark::State& AState) {
  TMaximisedView shown(static_cast<int>(AState.range(0)));
  for (auto _ : AState) {
    shown.View->Changed();
    shown.View->Refresh();
  }
}

// A press and release on a tile near the centre, then one tile copied there;
// the exchange alternates between two tiles, so the frame moves each time.
void TileExchange(benchmark::State& AState) {
  TMaximisedView shown(static_cast<int>(AState.range(0)));
  TTileView tile(nullptr);
  tile.NewTileMap(Tile, 1, 1);
  bool right = false;
  const auto exchange = [&] {
    shown.Click(right ? 2048 + 4 * Tile : 2048 - 4 * Tile, 2048);
    right = !right;
    shown.View->CopySelectedTile(tile);
    shown.View->Refresh();
  };
  exchange();  // the map's planes become the view's own
  for (auto _ : AState) exchange();
}

void PlainRepaint(benchmark::State& AState) {
  TMaximisedView shown(100);
  for (auto _ : AState) shown.View->repaint();
}

// The viewport's screen bytes (four a pixel), row by row out of a wider image.
void MemcpyViewport(benchmark::State& AState) {
  std::vector<uint32_t> from(size_t{MapSize} * ViewHeight), to(size_t{ViewWidth} * ViewHeight);
  for (auto _ : AState) {
    for (int32_t y = 0; y < ViewHeight; ++y)
      std::memcpy(to.data() + size_t(y) * ViewWidth, from.data() + size_t(y) * MapSize + 1024, ViewWidth * 4);
    benchmark::ClobberMemory();
  }
}

void AtEveryZoom(benchmark::internal::Benchmark* ABenchmark) {
  for (const int zoom : Zooms) ABenchmark->Arg(zoom);
}

std::vector<TBenchRatio> Ratios() {
  std::vector<TBenchRatio> ratios;
  for (const int zoom : Zooms) {
    const std::string arg = "/" + std::to_string(zoom), at = " at " + std::to_string(zoom) + " %";
    ratios.push_back({"whole-view change of a 1920 x 1080 view of a 4096 x 4096 map" + at + " vs the Qt way's frame",
                      "WholeViewChange" + arg, "QtWayFrame" + arg, 1.0});
    ratios.push_back({"tile exchange's frame" + at + " vs the Qt way's frame", "TileExchange" + arg, "QtWayFrame" + arg, 0.5});
  }
  ratios.push_back({"plain repaint of a 1920 x 1080 view at 100 % vs memcpy of the viewport's bytes", "PlainRepaint",
                    "MemcpyViewport", 4});
  return ratios;
}

}  // namespace

BENCHMARK(QtWayFrame)->Apply(AtEveryZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeViewChange)->Apply(AtEveryZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(TileExchange)->Apply(AtEveryZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyViewport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RunWithRatios(argc, argv, Ratios());
}
