// Undo history costs for an exchange of a 1024 x 1024 block into a 2048 x
// 2048 map: the bytes its step keeps against the bytes of the written
// rectangle (the step swaps one copy of it with the map), and undoing it
// against copying the rectangle's planes.

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatios.h"
#include "document/MapDocument.h"
#include "image/PngImage.h"
#include "tileview/TileView.h"

namespace {

constexpr int32_t MapSize = 2048, Tile = 64, Block = 1024;
constexpr size_t BlockPixels = size_t(Block) * Block, RectangleBytes = BlockPixels * 4;

class TBenchView : public TTileView {
 public:
  using TTileView::TTileView;
  void Select(const TRect& ARect) { SetSelectedTile(ARect); }
};

// A Preview's document with the exchange made, as the main window keeps it;
// no recovery copy is due while the bench runs.
struct TExchanged {
  TBenchView Source{nullptr}, Preview{nullptr};
  QTemporaryDir RecoveryFolder;
  TMapDocument Document{Preview, RecoveryFolder.path()};

  TExchanged() {
    TPngImage pattern(COLOR_RGBALPHA, 8, MapSize, MapSize);
    for (int32_t y = 0; y < MapSize; ++y) {
      uint8_t* colour = pattern.Scanline(y);
      for (int32_t i = 0; i < MapSize * 3; ++i) colour[i] = uint8_t(i * 7 + y);
      std::memset(pattern.AlphaScanline(y), y & 255, size_t(MapSize));
    }
    Document.Recovery().SetInterval(std::chrono::hours(24));
    Source.SetTileMap(pattern, MapSize / Tile, MapSize / Tile);
    Source.Select(TRect{0, 0, Block, Block});
    Preview.NewTileMap(Tile, MapSize / Tile, MapSize / Tile);
    const TRect selection = Preview.SelectedTile();
    Preview.Select(TRect{512, 512, 512 + Tile, 512 + Tile});
    Document.Exchange(Source, selection);
  }
};

// Made and released by main, inside the application's life.
TExchanged* Exchanged = nullptr;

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
  const int result = RunWithRatios(
      argc, argv,
      {{"undo of a 1024 x 1024 exchange vs memcpy of the rectangle's planes", "UndoExchange",
        "MemcpyRectanglePlanes", 3}});
  PrintGoalLine("ratio", "exchange step bytes vs written rectangle bytes",
                double(exchanged->Document.History().Bytes()) / double(RectangleBytes), "", 1.0);
  return result;
}
