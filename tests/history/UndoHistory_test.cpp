#include "history/UndoHistory.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <utility>
#include <vector>

#include "TestMap.h"
#include "history/MapStep.h"
#include "history/PatchStep.h"
#include "support/TestPictures.h"

using namespace test_pictures;

namespace {

// A 64 x 64 map of 16-pixel tiles, changed by exchanges of one tile and by
// new maps, each pushed as a step.
class UndoHistory : public testing::Test {
 protected:
  // The tile (ATileX, ATileY) written and selected, as an exchange does;
  // undo brings back the selection before.
  void Exchange(int32_t ATileX, int32_t ATileY) {
    const TRect selection = Map.SelectedTile();
    TImagePatch before =
        Map.Write(TRect{ATileX * 16, ATileY * 16, ATileX * 16 + 16, ATileY * 16 + 16}, Pattern(ATileX, ATileY), 99);
    History.Push(std::make_unique<TPatchStep>(Map, "Exchange", std::move(before), selection));
  }
  void NewMap(int32_t ATileSize) {
    TMapState replaced = Map.ExchangeMapState(
        TMapState{MakeImage(ATileSize * 2, ATileSize * 3, ColumnRow, Clear), ATileSize, 2, 3, {}, "new.png"});
    History.Push(std::make_unique<TMapStep>(Map, "New", std::move(replaced)));
  }
  TMapSnapshot Shot() const { return Map.Shot(); }

  static constexpr size_t ExchangeBytes = 16 * 16 * 4;  // the tile's colour and alpha
  TTestMap Map{MakeImage(64, 64, ColumnRow, Opaque), "old.png"};
  TUndoHistory History{nullptr};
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
  EXPECT_EQ(History.Bytes(), ExchangeBytes);
  NewMap(16);
  EXPECT_EQ(History.Bytes(), ExchangeBytes + 64 * 64 * 4);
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
  EXPECT_EQ(History.Bytes(), ExchangeBytes);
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
