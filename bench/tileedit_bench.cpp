// Tile editor speed on a 4096 x 4096 map, the largest selection the main
// window can hand it: a flood fill of the whole map by a press with the
// fill tool, against setting its colour plane with memset; one alpha-pen
// segment, which copies the whole alpha map into the map's alpha plane,
// against copying that plane with memcpy.

#include <QApplication>
#include <QMouseEvent>
#include <cstring>

#include "BenchRatios.h"
#include "image/PngImage.h"
#include "tileedit/TileEdit.h"

namespace {

constexpr int32_t MapSize = 4096, Tile = 16;

// An editor of a blank 4096 x 4096 map, its alpha map up to date.
struct TBigEditor {
  TTileEdit Editor{nullptr};

  TBigEditor() {
    Editor.NewTileMap(Tile, MapSize / Tile, MapSize / Tile);
    Editor.CopyAlphaToBackMap(0, 0, MapSize, MapSize);
  }
  void Click(QPointF AAt) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, AAt, AAt, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&Editor, &event);
    }
  }
};

// Each fill turns the whole map from one colour to the other.
void FloodFillWholeMap(benchmark::State& AState) {
  TBigEditor big;
  big.Editor.SetEditTool(teFill);
  bool black = true;
  for (auto _ : AState) {
    big.Editor.SetForeGroundColor(black ? clBlack : clWhite);
    black = !black;
    big.Click(QPointF(100, 100));
  }
  if (big.Editor.TileMap().Pixel(MapSize - 1, MapSize - 1) != big.Editor.ForeGroundColor())
    AState.SkipWithError("the fill did not reach the corner");
}

void MemsetColourPlane(benchmark::State& AState) {
  TPngImage map(COLOR_RGBALPHA, 8, MapSize, MapSize);
  uint8_t value = 0;
  for (auto _ : AState) {
    std::memset(map.Scanline(0), value++, size_t{MapSize} * MapSize * 3);
    benchmark::ClobberMemory();
  }
}

// Short segments back and forth across the middle, alternately opaque and clear.
void AlphaPenSegment(benchmark::State& AState) {
  TBigEditor big;
  bool clear = false;
  for (auto _ : AState) {
    big.Editor.DrawAlphaLine(2040, 2048, 2056, 2052, clear ? 0 : 255);
    clear = !clear;
  }
}

void MemcpyAlphaPlane(benchmark::State& AState) {
  TPngImage source(COLOR_RGBALPHA, 8, MapSize, MapSize), target(COLOR_RGBALPHA, 8, MapSize, MapSize);
  for (auto _ : AState) {
    std::memcpy(target.AlphaScanline(0), source.AlphaScanline(0), size_t{MapSize} * MapSize);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(FloodFillWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetColourPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaPenSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyAlphaPlane)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RunWithRatios(
      argc, argv,
      {{"flood fill of a 4096 x 4096 editor map vs memset of its colour plane", "FloodFillWholeMap",
        "MemsetColourPlane", 8},
       {"one alpha-pen segment on it vs memcpy of its alpha plane", "AlphaPenSegment", "MemcpyAlphaPlane", 3}});
}
