#include "history/UndoHistory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestMap.h"
#include "history/MapStep.h"
#include "history/GridStep.h"
#include "history/PatchStep.h"
#include "support/Memory.h"
#include "support/TestPictures.h"

using namespace test_pictures;

namespace {

// A 64 x 64 map of 16-pixel tiles, changed by exchanges of one tile and by
// new maps, each pushed as a step.
class UndoHistory : public testing::Test {
 public:
  // The tile (ATileX, ATileY) written and selected, as an exchange does;
  // undo brings back the selection before.
  void Exchange(int32_t ATileX, int32_t ATileY) {
    const TRect selection = Map.SelectedTile();
    TImagePatch before =
        Map.Write(TRect{ATileX * 16, ATileY * 16, ATileX * 16 + 16, ATileY * 16 + 16}, Pattern(ATileX, ATileY), 99);
    History.Push(std::make_unique<TPatchStep>(Map, "Exchange", std::move(before), selection));
  }
  void NewMap(int32_t ATileSize) {
    const TRect selection{0, 0, ATileSize, ATileSize};
    TMapState replaced = Map.ExchangeMapState(
        TMapState{MakeImage(ATileSize * 2, ATileSize * 3, ColumnRow, Clear), ATileSize, 2, 3, selection, "new.png"});
    History.Push(std::make_unique<TMapStep>(Map, "New", std::move(replaced), selection));
  }
  // The pixel (AX, AY) written and selected as a stamp of the stroke AStroke.
  void Stamp(int32_t AX, int32_t AY, uint64_t AStroke) {
    const TRect selection = Map.SelectedTile();
    TImagePatch before = Map.Write(TRect{AX, AY, AX + 1, AY + 1}, clRed, 7);
    History.Push(std::make_unique<TPatchStep>(Map, "Exchange", std::move(before), selection, AStroke));
  }
  void TileGrid(int32_t ATileSize) {
    const TTileGrid before = Map.Grid();
    const TRect selection = Map.SelectedTile();
    Map.SetGrid(TTileGrid{ATileSize, 64 / ATileSize, 64 / ATileSize});
    Map.SetSelectedTile(TRect{0, 0, ATileSize, ATileSize});
    History.Push(std::make_unique<TGridStep>(Map, "Tile Grid", before, selection));
  }
  TMapSnapshot Shot() const { return Map.Shot(); }
  // The bytes the steps say they keep, summed afresh.
  size_t SummedBytes() const {
    size_t bytes = 0;
    for (int index = 0; index < History.Stack().count(); ++index)
      bytes += static_cast<const TUndoStep*>(History.Stack().command(index))->Bytes();
    return bytes;
  }

  TTestMap Map{MakeImage(64, 64, ColumnRow, Opaque), "old.png"};
  TUndoHistory History{nullptr};
  // What an exchange of one tile keeps: its colour and alpha, at least.
  const size_t ExchangeBytes = [] {
    TTestMap map(MakeImage(64, 64, ColumnRow, Opaque));
    return TPatchStep(map, "Exchange", map.Write(TRect{0, 0, 16, 16}, clRed, 1), {}).Bytes();
  }();
};

TEST_F(UndoHistory, StepsGoBackAndForthExactlyAndANewStepDropsTheRedoSteps) {
  std::vector<TMapSnapshot> shots{Shot()};
  Exchange(1, 0);
  shots.push_back(Shot());
  NewMap(32);
  shots.push_back(Shot());
  Exchange(1, 1);
  shots.push_back(Shot());
  for (int step = 2; step >= 0; --step) {
    History.Undo();
    ASSERT_EQ(Shot(), shots[step]) << "undone to " << step;
  }
  EXPECT_EQ(Map.State.FileName, "old.png");
  EXPECT_FALSE(History.CanUndo());
  for (int step = 1; step <= 3; ++step) {
    History.Redo();
    ASSERT_EQ(Shot(), shots[step]) << "redone to " << step;
  }
  EXPECT_EQ(Map.State.FileName, "new.png");
  History.Undo();
  History.Undo();
  Exchange(3, 3);
  EXPECT_FALSE(History.CanRedo());
  EXPECT_EQ(History.Stack().count(), 2);
  History.Undo();
  EXPECT_EQ(Shot(), shots[1]);
}

TEST_F(UndoHistory, AnExchangeKeepsItsRectangleAndANewMapTheMapItReplaced) {
  Exchange(2, 2);
  EXPECT_GE(History.Bytes(), 16u * 16u * 4u);
  EXPECT_LT(History.Bytes(), 16u * 16u * 4u + 256u);
  NewMap(16);
  EXPECT_EQ(History.Bytes(), ExchangeBytes + 64 * 64 * 4);
}

using H = UndoHistory;

struct TBytesSequence {
  const char* Name;
  size_t LimitInExchanges;  // 0 for the default limit
  std::vector<std::function<void(H&)>> Operations;
};
void PrintTo(const TBytesSequence& ASequence, std::ostream* AOut) { *AOut << ASequence.Name; }

class HistoryBytes : public UndoHistory, public testing::WithParamInterface<TBytesSequence> {};

// After each operation the kept total is the steps' bytes summed afresh:
// pushes, merges of a stroke's stamps, releases at the limit, the steps a
// push drops, a lowered limit and Clear.
TEST_P(HistoryBytes, TheKeptTotalIsTheSumOfTheSteps) {
  if (GetParam().LimitInExchanges) History.SetByteLimit(GetParam().LimitInExchanges * ExchangeBytes);
  for (size_t i = 0; i < GetParam().Operations.size(); ++i) {
    GetParam().Operations[i](*this);
    ASSERT_EQ(History.Bytes(), SummedBytes()) << "after operation " << i;
  }
}

const auto Undo = [](H& A) { A.History.Undo(); };
const auto Redo = [](H& A) { A.History.Redo(); };
const auto ExchangeAt = [](int32_t ATile) { return [=](H& A) { A.Exchange(ATile % 4, ATile / 4 % 4); }; };
const auto StrokeOf = [](uint64_t AStroke, int32_t AStamps) {
  return [=](H& A) {
    for (int32_t i = 0; i < AStamps; ++i) A.Stamp(i % 64, i / 64, AStroke);
  };
};

INSTANTIATE_TEST_SUITE_P(
    Sequences, HistoryBytes,
    testing::Values(
        TBytesSequence{"Pushes", 0, {ExchangeAt(0), ExchangeAt(1), [](H& A) { A.NewMap(16); }, ExchangeAt(2)}},
        TBytesSequence{"StrokesMerge", 0, {StrokeOf(1, 300), ExchangeAt(3), StrokeOf(2, 5), StrokeOf(2, 7), Undo}},
        TBytesSequence{"APushDropsTheRedoSteps", 0,
                       {ExchangeAt(0), StrokeOf(1, 40), [](H& A) { A.TileGrid(8); }, Undo, Undo, ExchangeAt(5), Undo,
                        Redo}},
        TBytesSequence{"TheLimitReleases", 3,
                       {ExchangeAt(0), ExchangeAt(1), ExchangeAt(2), ExchangeAt(3), StrokeOf(4, 200), ExchangeAt(5), Undo,
                        ExchangeAt(6)}},
        TBytesSequence{"AStrokeOverTheLimit", 2, {ExchangeAt(0), StrokeOf(1, 4000), ExchangeAt(1), StrokeOf(2, 3)}},
        TBytesSequence{"ALoweredLimitAndClear", 0,
                       {ExchangeAt(0), ExchangeAt(1), StrokeOf(1, 100), Undo, [](H& A) { A.History.SetByteLimit(1); },
                        Redo, [](H& A) { A.History.Clear(); }, ExchangeAt(2), StrokeOf(2, 10)}}),
    [](const testing::TestParamInfo<TBytesSequence>& AInfo) { return std::string(AInfo.param.Name); });

// The heap's own count of the bytes in use, with each block's header and
// rounding (glibc).
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A stroke of 1-pixel stamps keeps 4 bytes of pixels a stamp and far more
// around them; the bound counts all of it (measured past the first stamp,
// which makes the step).
TEST_F(UndoHistory, AStrokeOfOnePixelStampsCountsTheMemoryItTakes) {
  if (memory::UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's heap keeps its own books";
  Stamp(0, 0, 1);
  const size_t heapBefore = HeapInUse(), countedBefore = History.Bytes();
  for (int32_t i = 1; i < 64 * 64; ++i) Stamp(i % 64, i / 64, 1);
  const size_t taken = HeapInUse() - heapBefore, counted = History.Bytes() - countedBefore;
  EXPECT_EQ(History.Stack().count(), 1);
  EXPECT_GE(counted, taken);
  EXPECT_LE(counted, taken + taken / 4) << "nor much more";
}

// The limit holds two exchanges: the oldest go, the rest still undo, and
// Undo stops above the ones gone.
TEST_F(UndoHistory, TheByteLimitReleasesTheOldestStepsAndTheRestStillUndo) {
  History.SetByteLimit(2 * ExchangeBytes);
  std::vector<TMapSnapshot> shots{Shot()};
  for (int32_t tile = 0; tile < 4; ++tile) {
    Exchange(tile, tile);
    shots.push_back(Shot());
    EXPECT_LE(History.Bytes(), 2 * ExchangeBytes);
  }
  History.Undo();
  EXPECT_EQ(Shot(), shots[3]);
  History.Undo();
  EXPECT_EQ(Shot(), shots[2]);
  EXPECT_FALSE(History.CanUndo());
  EXPECT_EQ(History.UndoText(), "");
  History.Undo();
  EXPECT_EQ(Shot(), shots[2]);
  History.Redo();
  History.Redo();
  EXPECT_EQ(Shot(), shots[4]);
}

// A lower limit with steps to redo releases only steps below the index.
TEST_F(UndoHistory, LoweringTheLimitKeepsTheStepsToRedo) {
  for (int32_t tile = 0; tile < 3; ++tile) Exchange(tile, 0);
  const TMapSnapshot last = Shot();
  History.Undo();
  QSignalSpy changed(&History, &TUndoHistory::Changed);
  History.SetByteLimit(0);
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_FALSE(History.CanUndo());
  EXPECT_EQ(History.Bytes(), ExchangeBytes) << "the step to redo";
  History.Redo();
  EXPECT_EQ(Shot(), last);
}

TEST_F(UndoHistory, AMapStepLargerThanTheLimitIsReleasedAtOnce) {
  History.SetByteLimit(1000);
  NewMap(64);
  EXPECT_EQ(History.Bytes(), 0u);
  EXPECT_FALSE(History.CanUndo());
}

// Each operation that moves the clean state reports it.
TEST_F(UndoHistory, TheCleanStateFollowsMarkUndoRedoAndClear) {
  QSignalSpy changed(&History, &TUndoHistory::Changed);
  const auto expectClean = [&](bool AClean, const char* AAfter) {
    EXPECT_EQ(History.IsClean(), AClean) << AAfter;
    EXPECT_FALSE(changed.isEmpty()) << AAfter;
    changed.clear();
  };
  Exchange(0, 0);
  expectClean(false, "a change");
  History.MarkClean();
  expectClean(true, "MarkClean");
  Exchange(1, 0);
  History.Undo();
  expectClean(true, "undone to the clean state");
  EXPECT_EQ(History.RedoText(), "Exchange");
  History.Redo();
  expectClean(false, "redone");
  History.Clear();
  expectClean(true, "Clear");
  EXPECT_EQ(History.Stack().count(), 0);
  EXPECT_EQ(History.UndoText(), "");
  Exchange(2, 0);
  History.MarkClean();
  changed.clear();
  History.Clear(false);
  EXPECT_EQ(changed.count(), 1) << "no clean state in between";
  expectClean(false, "Clear without a clean state");
  Exchange(3, 0);
  History.Undo();
  EXPECT_FALSE(History.IsClean()) << "not even the empty history's";
  changed.clear();
  TImagePatch before = Map.Write(TRect{0, 0, 4, 4}, clRed, 1);
  History.PushClean(std::make_unique<TPatchStep>(Map, "Open", std::move(before), TRect{}));
  EXPECT_EQ(changed.count(), 1) << "no unclean state in between";
  expectClean(true, "PushClean");
}

}  // namespace
