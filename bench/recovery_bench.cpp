// The recovery copy of a 4096 x 4096 map: how long the GUI thread is held
// (the copy of the planes it hands to the writer) against a plain copy of
// those planes, and the whole write against saving the map as a PNG.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <iostream>
#include <memory>

#include "BenchRatios.h"
#include "TileMapPicture.h"
#include "document/Recovery.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

const TPngImage& Map() {
  static const std::unique_ptr<TPngImage> map = TileMapPicture(32);
  return *map;
}

// A copy of Map, as a document hands it to the recovery.
TMapState MapState() {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(Map());
  return TMapState{std::move(copy), 32, 128, 128, TRect{0, 0, 32, 32}, "/maps/level.png"};
}

// A recovery for Map whose every change comes a minute after the last write.
class TDueRecovery {
 public:
  TDueRecovery() : FRecovery(MapState, FFolder.path(), 1min, [this] { return FNow; }) {}
  // The GUI thread's part: returns once the planes are handed over.
  void Change() {
    FNow += 61s;
    FRecovery.MapChanged();
  }
  void WaitForWrite() {
    FRecovery.WaitForWrite();
    QCoreApplication::processEvents();
  }

 private:
  QTemporaryDir FFolder;
  TClock::time_point FNow{};
  TRecovery FRecovery;
};

double Seconds(TClock::duration ATime) { return std::chrono::duration<double>(ATime).count(); }

void RecoveryHandOver(benchmark::State& AState) {
  TDueRecovery recovery;
  // The first write also makes the folder and the lock.
  recovery.Change();
  recovery.WaitForWrite();
  for (auto _ : AState) {
    const auto start = TClock::now();
    recovery.Change();
    AState.SetIterationTime(Seconds(TClock::now() - start));
    recovery.WaitForWrite();
  }
}

void RecoveryWrite(benchmark::State& AState) {
  TDueRecovery recovery;
  for (auto _ : AState) {
    recovery.Change();
    recovery.WaitForWrite();
  }
}

// The copy alone, as the map's own Assign makes it.
void PlanesCopy(benchmark::State& AState) {
  for (auto _ : AState) {
    TPngImage copy;
    copy.Assign(Map());
    benchmark::DoNotOptimize(copy.Scanline(0));
  }
}

void PngSave(benchmark::State& AState) {
  QTemporaryDir folder;
  const std::filesystem::path file = (folder.path() + "/map.png").toStdString();
  for (auto _ : AState) Map().SaveToFile(file);
}

}  // namespace

BENCHMARK(RecoveryHandOver)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanesCopy)->UseRealTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(RecoveryWrite)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PngSave)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The recovery's timer and its notice of a finished write need an event dispatcher.
  QCoreApplication application(argc, argv);
  Map();
  return RunWithRatios(
      argc, argv,
      {{"Recovery copy of a 4096 map: GUI thread held vs a copy of its planes",
        "RecoveryHandOver", "PlanesCopy", 1.3},
       {"Recovery copy of a 4096 map: whole write vs PNG save", "RecoveryWrite", "PngSave", 1.1}});
}
