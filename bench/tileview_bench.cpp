// Tile view speed with a 4096 x 4096 map. Repaints of the 512 x 512 pixels a
// scroll area shows, against copying those pixels: one the window system
// asks for, one after a tile exchange (a click and a copied tile) and one
// after a change of everything; a refresh with nothing changed, against the
// repaint; and the copy of the whole map into another view, against copying
// its planes.

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cstring>
#include <memory>

#include "BenchRatios.h"
#include "TileMapPicture.h"
#include "image/PngImage.h"
#include "tileview/TileView.h"

namespace {

constexpr int32_t MapSize = TileMapPictureSize, Tile = 16, Visible = 512;

// A view of the map in a scroll area showing 512 x 512 of it, scrolled
// into the middle, shown and painted once.
struct TScrolledMap {
  QScrollArea Area;
  TTileView* View = new TTileView(nullptr);

  TScrolledMap() {
    Area.setFrameShape(QFrame::NoFrame);
    Area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area.resize(Visible, Visible);
    View->SetTileMap(*TileMapPicture(Tile), MapSize / Tile, MapSize / Tile);
    View->Model().SetSelectedTile(TRect{1808, 1808, 1840, 1840});
    Area.setWidget(View);
    Area.show();
    Area.horizontalScrollBar()->setValue(1800);
    Area.verticalScrollBar()->setValue(1800);
    QApplication::processEvents();
    View->Refresh();
  }
};

void Repaint(benchmark::State& AState) {
  TScrolledMap scrolled;
  for (auto _ : AState) scrolled.View->repaint();
}

// A press and release on a visible tile, then one tile copied there; the
// exchange alternates between two tiles, so the frame moves each time.
void RepaintAfterExchange(benchmark::State& AState) {
  TScrolledMap scrolled;
  TTileView tile(nullptr);
  tile.NewTileMap(Tile, 1, 1);
  bool right = false;
  for (auto _ : AState) {
    const QPointF at(right ? 2100 : 1900, 2000);
    right = !right;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(scrolled.View, &event);
    }
    scrolled.View->CopySelectedTile(tile);
    scrolled.View->Refresh();
  }
}

void RepaintAfterChangingEverything(benchmark::State& AState) {
  TScrolledMap scrolled;
  for (auto _ : AState) {
    scrolled.View->Changed();
    scrolled.View->Refresh();
  }
}

void RefreshUnchanged(benchmark::State& AState) {
  TScrolledMap scrolled;
  for (auto _ : AState) scrolled.View->Refresh();
}

// The colour and alpha bytes of the visible 512 x 512 pixels, row by row.
void MemcpyVisiblePixels(benchmark::State& AState) {
  const auto map = TileMapPicture(Tile);
  TPngImage target(COLOR_RGBALPHA, 8, Visible, Visible);
  for (auto _ : AState) {
    for (int32_t y = 0; y < Visible; ++y) {
      std::memcpy(target.Scanline(y), map->Scanline(1800 + y) + 1800 * 3, Visible * 3);
      std::memcpy(target.AlphaScanline(y), map->AlphaScanline(1800 + y) + 1800, Visible);
    }
    benchmark::ClobberMemory();
  }
}

void CopyWholeMap(benchmark::State& AState) {
  TTileView source(nullptr), target(nullptr);
  source.SetTileMap(*TileMapPicture(Tile), MapSize / Tile, MapSize / Tile);
  target.NewTileMap(Tile, MapSize / Tile, MapSize / Tile);
  source.Model().SetSelectedTile(TRect{0, 0, MapSize, MapSize});
  for (auto _ : AState) {
    target.Model().SetSelectedTile(TRect{0, 0, Tile, Tile});
    target.CopySelectedTile(source);
  }
  if (target.SelectedTile().Right != MapSize) AState.SkipWithError("the copy was cut");
}

void MemcpyMapPlanes(benchmark::State& AState) {
  const auto map = TileMapPicture(Tile);
  TPngImage target(COLOR_RGBALPHA, 8, MapSize, MapSize);
  for (auto _ : AState) {
    std::memcpy(target.Scanline(0), map->Scanline(0), size_t{MapSize} * MapSize * 3);
    std::memcpy(target.AlphaScanline(0), map->AlphaScanline(0), size_t{MapSize} * MapSize);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Repaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintAfterExchange)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintAfterChangingEverything)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyVisiblePixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyMapPlanes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RunWithRatios(
      argc, argv,
      {{"repaint of 512 x 512 visible of a 4096 x 4096 map vs memcpy of its pixels", "Repaint",
        "MemcpyVisiblePixels", 4},
       {"repaint after a tile exchange vs memcpy of the visible pixels", "RepaintAfterExchange",
        "MemcpyVisiblePixels", 4},
       {"repaint after a change of everything vs memcpy of the visible pixels", "RepaintAfterChangingEverything",
        "MemcpyVisiblePixels", 4},
       {"refresh with nothing changed vs a repaint", "RefreshUnchanged", "Repaint", 0.01},
       {"copy of a whole 4096 x 4096 map vs memcpy of its planes", "CopyWholeMap", "MemcpyMapPlanes", 2}});
}
