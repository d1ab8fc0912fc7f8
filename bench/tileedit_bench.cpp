// Tile editor speed on a 4096 x 4096 map, the largest selection the main
// window can hand it: a flood fill of the whole map by a press with the
// fill tool, against setting its colour plane with memset; one alpha-pen
// segment, which copies the whole alpha map into the map's alpha plane,
// against copying that plane with memcpy; undo and redo of a step of
// 1024 x 1024 pixels against copying its rectangle there and back; a pen
// click, which keeps the map as it was to find what the click changed,
// against copying the map's planes.

#include <QApplication>
#include <QMouseEvent>
#include <cstring>

#include "BenchRatios.h"
#include "image/Canvas.h"
#include "image/PngImage.h"
#include "tileedit/TileEdit.h"

namespace {

constexpr int32_t MapSize = 4096, Tile = 16;

// The editor with its map open to the benchmarks.
class TOpenEdit : public TTileEdit {
 public:
  using TTileEdit::TTileEdit;
  TPngImage& Map() { return MutableTileMap(); }
};

// An editor of a blank 4096 x 4096 map, its alpha map up to date.
struct TBigEditor {
  TOpenEdit Editor{nullptr};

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

constexpr int32_t StepSize = 1024;

// The inside of a black frame around (1000, 1000)-(2024, 2024) filled: one
// step of 1024 x 1024 pixels, undone and redone.
void UndoRedoLargeStep(benchmark::State& AState) {
  TBigEditor big;
  TOpenEdit& editor = big.Editor;
  TCanvas& canvas = editor.Map().Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(999, 999, 1001 + StepSize, 1001 + StepSize);
  editor.SetEditTool(teFill);
  editor.SetForeGroundColor(RGB(0, 255, 0));
  big.Click(QPointF(1500, 1500));
  if (editor.UndoStack().count() != 1) AState.SkipWithError("the fill made no step");
  for (auto _ : AState) {
    editor.Undo();
    editor.Redo();
  }
}

// Both planes of the step's rectangle copied out and back, row by row.
void MemcpyStepRectangle(benchmark::State& AState) {
  TPngImage map(COLOR_RGBALPHA, 8, MapSize, MapSize), copy(COLOR_RGBALPHA, 8, StepSize, StepSize);
  const auto copyRows = [](const TPngImage& AFrom, TPngImage& ATo, int32_t AFromX, int32_t AToX, int32_t AFromY,
                           int32_t AToY) {
    for (int32_t row = 0; row < StepSize; ++row) {
      std::memcpy(ATo.Scanline(AToY + row) + size_t(AToX) * 3, AFrom.Scanline(AFromY + row) + size_t(AFromX) * 3,
                  size_t{StepSize} * 3);
      std::memcpy(ATo.AlphaScanline(AToY + row) + AToX, AFrom.AlphaScanline(AFromY + row) + AFromX, StepSize);
    }
  };
  for (auto _ : AState) {
    copyRows(copy, map, 0, 1000, 0, 1000);
    copyRows(map, copy, 1000, 0, 1000, 0);
    benchmark::ClobberMemory();
  }
}

// Each click turns one pixel from black to white or back: one step each.
void PenClick(benchmark::State& AState) {
  TBigEditor big;
  bool black = true;
  for (auto _ : AState) {
    big.Editor.SetForeGroundColor(black ? clBlack : clWhite);
    black = !black;
    big.Click(QPointF(2000, 2000));
  }
  if (big.Editor.UndoStack().count() != int(AState.iterations())) AState.SkipWithError("a click made no step");
}

void MemcpyMapPlanes(benchmark::State& AState) {
  TPngImage source(COLOR_RGBALPHA, 8, MapSize, MapSize), target(COLOR_RGBALPHA, 8, MapSize, MapSize);
  for (auto _ : AState) {
    std::memcpy(target.Scanline(0), source.Scanline(0), size_t{MapSize} * MapSize * 3);
    std::memcpy(target.AlphaScanline(0), source.AlphaScanline(0), size_t{MapSize} * MapSize);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(FloodFillWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetColourPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaPenSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyAlphaPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoLargeStep)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyStepRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(PenClick)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyMapPlanes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RunWithRatios(
      argc, argv,
      {{"flood fill of a 4096 x 4096 editor map vs memset of its colour plane", "FloodFillWholeMap",
        "MemsetColourPlane", 8},
       {"one alpha-pen segment on it vs memcpy of its alpha plane", "AlphaPenSegment", "MemcpyAlphaPlane", 3},
       {"undo and redo of a 1024 x 1024 step vs memcpy of its rectangle there and back", "UndoRedoLargeStep",
        "MemcpyStepRectangle", 3},
       {"a pen click on the map vs memcpy of its planes", "PenClick", "MemcpyMapPlanes", 4}});
}
