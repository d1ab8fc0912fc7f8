// Tile editor speed and memory on a 4096 x 4096 map, the largest selection
// the main window can hand it: a flood fill of the whole map by a press with
// the fill tool, and a fill of every pixel of the pressed colour, their
// steps included, against setting its colour plane with memset; the fresh memory of such a fill on a new map against that of a
// copy of the map's planes; one alpha-pen segment, which copies the whole
// alpha map into the map's alpha plane, against copying that plane with
// memcpy; undo and redo of a fill, a pen stroke and an alpha-pen stroke of
// 1024 x 1024 pixels against copying the rectangle there and back; a pen
// click against copying the map's planes, which is what recording a click
// must not come near; a line across the map and a filled rectangle over all
// of it, each dragged and released, its step included, against memset of
// the pixels it covers.

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <memory>

#include "../tests/support/Memory.h"
#include "BenchRatios.h"
#include "image/Canvas.h"
#include "image/PixelRows.h"
#include "image/PngImage.h"
#include "tileedit/PlaneRecorder.h"
#include "tileedit/StrokeStep.h"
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

// Memory figures enter the ratios as manual times: a millisecond a MiB.
double MiBAsSeconds(int64_t AKiB) { return static_cast<double>(AKiB) / 1024 / 1000; }

constexpr int64_t PageKiB = 4;

// Each fill turns the whole map from one colour to the other.
void FillWholeMap(benchmark::State& AState, bool AFillAll) {
  TBigEditor big;
  big.Editor.SetEditTool(teFill);
  big.Editor.Session().SetFillAll(AFillAll);
  bool black = true;
  for (auto _ : AState) {
    big.Editor.SetForeGroundColor(black ? clBlack : clWhite);
    black = !black;
    big.Click(QPointF(100, 100));
  }
  if (big.Editor.TileMap().Pixel(MapSize - 1, MapSize - 1) != big.Editor.ForeGroundColor())
    AState.SkipWithError("the fill did not reach the corner");
}

void FloodFillWholeMap(benchmark::State& AState) { FillWholeMap(AState, false); }

void FillAllWholeMap(benchmark::State& AState) { FillWholeMap(AState, true); }

void MemsetColourPlane(benchmark::State& AState) {
  TPngImage map(COLOR_RGBALPHA, 8, MapSize, MapSize);
  uint8_t value = 0;
  for (auto _ : AState) {
    std::memset(map.Scanline(0), value++, size_t{MapSize} * MapSize * 3);
    benchmark::ClobberMemory();
  }
}

// The peak of resident memory above what it was before the first fill of
// a new editor's map. Resident memory grows by pages, and the allocator may
// serve a small need from memory it already holds: a growth below one page
// counts as one.
void FirstFillFreshMemory(benchmark::State& AState) {
  for (auto _ : AState) {
    TBigEditor big;
    big.Editor.SetEditTool(teFill);
    const int64_t grown = memory::PeakGrowthKiB([&] { big.Click(QPointF(100, 100)); });
    AState.SetIterationTime(MiBAsSeconds(std::max(grown, PageKiB)));
    if (big.Editor.UndoStack().count() != 1) AState.SkipWithError("the fill made no step");
  }
}

// A copy of the map's planes, counted by its bytes: the resident growth of
// a large copy depends on what the allocator kept from earlier benchmarks.
void MapPlanesCopy(benchmark::State& AState) {
  TBigEditor big;
  for (auto _ : AState) {
    TPngImage copy;
    copy.Assign(big.Editor.TileMap());
    const int64_t pixels = int64_t{copy.Width()} * copy.Height();
    AState.SetIterationTime(MiBAsSeconds(pixels * (copy.Transparent() ? 4 : 3) / 1024));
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

constexpr int32_t StepSize = 1024, StepLeft = 1000;

void UndoAndRedo(benchmark::State& AState, TTileEdit& AEditor) {
  if (AEditor.UndoStack().count() != 1) AState.SkipWithError("no step to undo");
  for (auto _ : AState) {
    AEditor.Undo();
    AEditor.Redo();
  }
}

// The inside of a black frame around (1000, 1000)-(2024, 2024) filled.
void UndoRedoFillStep(benchmark::State& AState) {
  TBigEditor big;
  TTileEdit& editor = big.Editor;
  TCanvas& canvas = editor.Model().MutableTileMap().Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(StepLeft - 1, StepLeft - 1, StepLeft + StepSize + 1, StepLeft + StepSize + 1);
  editor.SetEditTool(teFill);
  editor.SetForeGroundColor(RGB(0, 255, 0));
  big.Click(QPointF(1500, 1500));
  UndoAndRedo(AState, editor);
}

// A stroke's step over the square (1000, 1000)-(2024, 2024), recorded as a
// stroke records it: each row saved, then drawn on, in one plane. A stroke
// by mouse takes a shown window and the window system's button state; the
// step it makes is the same.
void UndoRedoStrokeStep(benchmark::State& AState, TImagePlane APlane) {
  TBigEditor big;
  TTileEdit& editor = big.Editor;
  TPngImage& map = editor.Model().MutableTileMap();
  TPlaneRecorder colour(TImagePlane::Colour), alpha(TImagePlane::Alpha);
  for (int32_t y = StepLeft; y < StepLeft + StepSize; ++y) {
    const TSpan row{y, StepLeft, StepLeft + StepSize};
    if (APlane == TImagePlane::Colour) {
      colour.Save(map, row);
      PixelRows::Fill(map.Scanline(y), row.Left, row.Right, RGB(0, 255, 0));
    } else {
      alpha.Save(map, row);
      std::memset(map.AlphaScanline(y) + row.Left, 255, StepSize);
    }
  }
  editor.History().Push(std::make_unique<TStrokeStep>(editor.Session(), "Pen", colour.Take(map), alpha.Take(map)));
  UndoAndRedo(AState, editor);
}

void UndoRedoPenStroke(benchmark::State& AState) { UndoRedoStrokeStep(AState, TImagePlane::Colour); }

void UndoRedoAlphaPenStroke(benchmark::State& AState) { UndoRedoStrokeStep(AState, TImagePlane::Alpha); }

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
    copyRows(copy, map, 0, StepLeft, 0, StepLeft);
    copyRows(map, copy, StepLeft, 0, StepLeft, 0);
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

// ARepeats drags of ATool from AFrom to ATo, each with its release,
// alternately black and white so that each changes every pixel it covers;
// the history is cleared after them, untimed, so that the steps do not pile
// up. Short shapes repeat, so that stopping the clock does not weigh in.
void DragShape(benchmark::State& AState, TEditTool ATool, TPoint AFrom, TPoint ATo, int ARepeats = 1) {
  TBigEditor big;
  TPaintSession& session = big.Editor.Session();
  session.SetTool(ATool);
  bool black = true;
  for (auto _ : AState) {
    for (int drag = 0; drag < ARepeats; ++drag) {
      session.SetForeGround(black ? clBlack : clWhite);
      black = !black;
      session.Press(AFrom);
      session.MoveTo(ATo);
      session.Release();
    }
    AState.PauseTiming();
    if (big.Editor.UndoStack().count() != ARepeats) AState.SkipWithError("a shape made no step");
    big.Editor.History().Clear();
    AState.ResumeTiming();
  }
}

constexpr int LinesATime = 64;

void LineAcrossTheMap(benchmark::State& AState) {
  DragShape(AState, teLine, {0, 2048}, {MapSize - 1, 2048}, LinesATime);
}

void MemsetLinePixels(benchmark::State& AState) {
  TPngImage map(COLOR_RGBALPHA, 8, MapSize, MapSize);
  uint8_t value = 0;
  for (auto _ : AState)
    for (int line = 0; line < LinesATime; ++line) {
      std::memset(map.Scanline(2048), value++, size_t{MapSize} * 3);
      benchmark::ClobberMemory();
    }
}

void FilledRectangleOverTheMap(benchmark::State& AState) {
  DragShape(AState, teFilledRect, {0, 0}, {MapSize - 1, MapSize - 1});
}

}  // namespace

BENCHMARK(FloodFillWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAllWholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetColourPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFillFreshMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MapPlanesCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaPenSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyAlphaPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoFillStep)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoPenStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoAlphaPenStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyStepRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(PenClick)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyMapPlanes)->Unit(benchmark::kMillisecond);
BENCHMARK(LineAcrossTheMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemsetLinePixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilledRectangleOverTheMap)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::string undoRedo = "undo and redo of a 1024 x 1024 ";
  const std::string rectangle = " vs memcpy of its rectangle there and back";
  return RunWithRatios(
      argc, argv,
      {{"flood fill of a 4096 x 4096 editor map, its step included, vs memset of its colour plane",
        "FloodFillWholeMap", "MemsetColourPlane", 8},
       {"fill of every pixel of the pressed colour of a 4096 x 4096 editor map, its step included, vs memset of "
        "its colour plane",
        "FillAllWholeMap", "MemsetColourPlane", 8},
       {"fresh memory of the first such fill vs a copy of the map's planes", "FirstFillFreshMemory",
        "MapPlanesCopy", 1.1},
       {"one alpha-pen segment on it vs memcpy of its alpha plane", "AlphaPenSegment", "MemcpyAlphaPlane", 3},
       {undoRedo + "fill step" + rectangle, "UndoRedoFillStep", "MemcpyStepRectangle", 3},
       {undoRedo + "pen stroke step" + rectangle, "UndoRedoPenStroke", "MemcpyStepRectangle", 3},
       {undoRedo + "alpha-pen stroke step" + rectangle, "UndoRedoAlphaPenStroke", "MemcpyStepRectangle", 3},
       {"a pen click on the map vs memcpy of its planes", "PenClick", "MemcpyMapPlanes", 4},
       {"a 4096-pixel line dragged on it, its step included, vs memset of its pixels", "LineAcrossTheMap",
        "MemsetLinePixels", 4},
       {"a filled 4096 x 4096 rectangle dragged on it, its step included, vs memset of its colour plane",
        "FilledRectangleOverTheMap", "MemsetColourPlane", 8}});
}
