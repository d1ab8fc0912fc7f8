// Undo history costs for an exchange of a 1024 x 1024 block into a 2048 x
// 2048 map: the bytes its step keeps against the bytes of the written
// rectangle (the step swaps one copy of it with the map), and undoing it
// against copying the rectangle's planes. And the stamps of the exchange
// tool on a 4096 x 4096 map of 1-pixel tiles: a stamp of a drag once its
// stroke holds 100,000 patches against one of a fresh stroke in an empty
// history, a stamp of a Shift+drag fill of the whole map against one of a
// 64 x 64 fill, and the whole map's fill in seconds.

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatios.h"
#include "document/MapDocument.h"
#include "image/PngImage.h"
#include "tilemap/TileMapModel.h"

namespace {

constexpr int32_t MapSize = 2048, Tile = 64, Block = 1024;
constexpr size_t BlockPixels = size_t(Block) * Block, RectangleBytes = BlockPixels * 4;

// A Preview's document with the exchange made, as the main window keeps it;
// no recovery copy is due while the bench runs.
struct TExchanged {
  TTileMapModel Source;
  QTemporaryDir RecoveryFolder;
  TMapDocument Document{RecoveryFolder.path()};
  TTileMapModel& Preview = Document.Map();

  TExchanged() {
    TPngImage pattern(COLOR_RGBALPHA, 8, MapSize, MapSize);
    for (int32_t y = 0; y < MapSize; ++y) {
      uint8_t* colour = pattern.Scanline(y);
      for (int32_t i = 0; i < MapSize * 3; ++i) colour[i] = uint8_t(i * 7 + y);
      std::memset(pattern.AlphaScanline(y), y & 255, size_t(MapSize));
    }
    Document.Recovery().SetInterval(std::chrono::hours(24));
    Source.SetTileMap(pattern, MapSize / Tile, MapSize / Tile);
    Source.SetSelectedTile(TRect{0, 0, Block, Block});
    Preview.NewTileMap(Tile, MapSize / Tile, MapSize / Tile);
    Document.Select(TRect{512, 512, 512 + Tile, 512 + Tile});
    Document.Exchange(Source);
  }
};

// Made and released by main, inside the application's life.
TExchanged* Exchanged = nullptr;

constexpr int32_t StampedMap = 4096;

// A Preview of 4096 x 4096 1-pixel tiles and a Source with its 1-pixel
// tile (3, 5) selected, for the exchange tool's strokes.
struct TStamping {
  TTileMapModel Source;
  QTemporaryDir RecoveryFolder;
  TMapDocument Document{RecoveryFolder.path()};
  TTileMapModel& Preview = Document.Map();

  TStamping() {
    Document.Recovery().SetInterval(std::chrono::hours(24));
    TPngImage pattern(COLOR_RGBALPHA, 8, 16, 16);
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t i = 0; i < 16 * 3; ++i) pattern.Scanline(y)[i] = uint8_t(i * 11 + y);
      std::memset(pattern.AlphaScanline(y), 200, 16);
    }
    Source.SetTileMap(pattern, 16, 16);
    Source.SetSelectedTile(TRect{3, 5, 4, 6});
    Preview.NewTileMap(1, StampedMap, StampedMap, 8);
  }
  // The map pixel a drag of snaking rows reaches at its stamp AStamp: one
  // lattice place further each time.
  static TPoint PathPoint(int64_t AStamp) {
    const auto row = static_cast<int32_t>(AStamp / StampedMap % StampedMap);
    const auto column = static_cast<int32_t>(AStamp % StampedMap);
    return TPoint{row % 2 ? StampedMap - 1 - column : column, row};
  }
  // A press of the exchange tool on the place of stamp AStamp.
  void Press(int64_t AStamp, TStampStroke::TMode AMode) {
    const TPoint at = PathPoint(AStamp);
    Document.Select(TRect{at.X, at.Y, at.X + 1, at.Y + 1});
    Document.BeginStroke(Source, AMode, false);
  }
};

TStamping* Stamping = nullptr;

// Both drag benchmarks time as many stamps, and the stamps are made in heap
// memory that was used before: memory fresh from the system costs a fault
// per 4 KiB page at the first write, the same at any length of stroke,
// which a stroke kept in memory pays and strokes dropped every 100 stamps
// do not.
constexpr int64_t TimedStamps = 200'000;

// Stamps 2 to 100 of strokes in an empty history: the stroke ends, the
// history is cleared and the next is pressed (untimed) every 99 stamps.
void FirstStampsOfADrag(benchmark::State& AState) {
  TMapDocument& document = Stamping->Document;
  int64_t stamp = 0, ofStroke = 0;
  for (auto _ : AState) {
    if (ofStroke == 0) {
      AState.PauseTiming();
      document.EndStroke(true);
      document.History().Clear();
      Stamping->Press(stamp, TStampStroke::TMode::Path);
      document.StrokeTo(TStamping::PathPoint(++stamp));  // stamps the pressed place and the next
      ofStroke = 99;
      AState.ResumeTiming();
    }
    document.StrokeTo(TStamping::PathPoint(++stamp));
    --ofStroke;
  }
  document.EndStroke(true);
  document.History().Clear();
}
BENCHMARK(FirstStampsOfADrag)->Iterations(TimedStamps)->Unit(benchmark::kMicrosecond);

// A drag of AStamps stamps from the place of stamp 0, left pressed.
void DragOf(int64_t AStamps) {
  Stamping->Press(0, TStampStroke::TMode::Path);
  for (int64_t stamp = 1; stamp <= AStamps; ++stamp) Stamping->Document.StrokeTo(TStamping::PathPoint(stamp));
}

// Each stamp after the stroke holds 100,000, in memory a longer stroke used.
void StampAfter100000OfADrag(benchmark::State& AState) {
  TMapDocument& document = Stamping->Document;
  DragOf(100'000 + TimedStamps);
  document.EndStroke(true);
  document.History().Clear();
  DragOf(100'000);
  int64_t stamp = 100'000;
  for (auto _ : AState) document.StrokeTo(TStamping::PathPoint(++stamp));
  if (document.History().Stack().count() != 1) AState.SkipWithError("the stamps made more than one step");
  document.EndStroke(true);
  document.History().Clear();
}
BENCHMARK(StampAfter100000OfADrag)->Iterations(TimedStamps)->Unit(benchmark::kMicrosecond);

double WholeMapFillSeconds = 0;

// A Shift+drag over ASide x ASide tiles from the top-left, released: the
// time a stamp, from the press to the release.
void FillStamp(benchmark::State& AState) {
  const auto side = static_cast<int32_t>(AState.range(0));
  TMapDocument& document = Stamping->Document;
  for (auto _ : AState) {
    const auto started = std::chrono::steady_clock::now();
    Stamping->Press(0, TStampStroke::TMode::Fill);
    document.StrokeTo(TPoint{side - 1, side - 1});
    document.EndStroke(true);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    AState.SetIterationTime(taken.count() / (double(side) * side));
    if (side == StampedMap) WholeMapFillSeconds = taken.count();
    document.History().Clear();
  }
}
// Iterations fixed: the time given is a stamp's, far below the iteration's.
BENCHMARK(FillStamp)->Arg(64)->Iterations(100)->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(FillStamp)->Arg(StampedMap)->Iterations(1)->UseManualTime()->Unit(benchmark::kNanosecond);

// Undo alone is timed; the redo that makes the next undo possible is not.
void UndoExchange(benchmark::State& AState) {
  TUndoHistory& history = Exchanged->Document.History();
  for (auto _ : AState) {
    history.Undo();
    AState.PauseTiming();
    history.Redo();
    AState.ResumeTiming();
  }
  if (!history.CanUndo()) AState.SkipWithError("the exchange made no step");
}
BENCHMARK(UndoExchange)->Unit(benchmark::kMicrosecond);

void MemcpyRectanglePlanes(benchmark::State& AState) {
  const std::vector<uint8_t> colour(BlockPixels * 3, 1), alpha(BlockPixels, 2);
  std::vector<uint8_t> colourCopy(colour.size()), alphaCopy(alpha.size());
  for (auto _ : AState) {
    std::memcpy(colourCopy.data(), colour.data(), colour.size());
    std::memcpy(alphaCopy.data(), alpha.data(), alpha.size());
    benchmark::DoNotOptimize(colourCopy.data());
    benchmark::DoNotOptimize(alphaCopy.data());
  }
}
BENCHMARK(MemcpyRectanglePlanes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto exchanged = std::make_unique<TExchanged>();
  Exchanged = exchanged.get();
  const auto stamping = std::make_unique<TStamping>();
  Stamping = stamping.get();
  const int result = RunWithRatios(
      argc, argv,
      {{"undo of a 1024 x 1024 exchange vs memcpy of the rectangle's planes", "UndoExchange",
        "MemcpyRectanglePlanes", 3},
       {"a drag's stamp after 100,000 vs its first (1-pixel tiles)", "StampAfter100000OfADrag",
        "FirstStampsOfADrag", 1.2},
       {"a stamp of a Shift+drag fill of 4096 x 4096 1-pixel tiles vs of 64 x 64", "FillStamp/4096", "FillStamp/64", 1.2}});
  PrintGoalLine("ratio", "exchange step bytes vs written rectangle bytes",
                double(exchanged->Document.History().Bytes()) / double(RectangleBytes), "", 1.01);
  PrintGoalLine("figure", "Shift+drag fill of a 4096 x 4096 map of 1-pixel tiles", WholeMapFillSeconds, "s", 10);
  return result;
}
