#include "history/PatchStep.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <memory>
#include <vector>

#include "TestMap.h"
#include "support/MapTesting.h"

using namespace test_pictures;

namespace {

std::unique_ptr<TPatchStep> Change(TTestMap& AMap, const TRect& ARect, TColor AColour, uint8_t AAlpha) {
  const TRect selection = AMap.SelectedTile();
  TImagePatch before = AMap.Write(ARect, AColour, AAlpha);
  return std::make_unique<TPatchStep>(AMap, "Exchange", std::move(before), selection);
}

// Overlapping rectangles, some past the map's edges, each written with a
// colour and alpha of its own; the steps are walked back and forth in
// rounds of different depths, each state compared with the one recorded.
TEST(PatchStep, UndoAndRedoStayExactThroughManyRoundsBackAndForth) {
  TTestMap map(MakeImage(64, 48, Pattern, MixedAlpha));
  std::vector<TMapSnapshot> shots{map.Shot()};
  std::vector<std::unique_ptr<TPatchStep>> steps;
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t left = (i * 23) % 70 - 8, top = (i * 17) % 50 - 6;
    steps.push_back(Change(map, TRect{left, top, left + 9 + i % 4 * 8, top + 7 + i % 3 * 9},
                           RGB(i * 20, 255 - i * 9, i * 5), uint8_t(i * 21)));
    shots.push_back(map.Shot());
  }
  size_t at = steps.size();
  for (const size_t depth : {12u, 1u, 5u, 12u, 3u, 7u}) {
    for (size_t n = 0; n < depth; ++n) {
      steps[--at]->undo();
      ASSERT_EQ(map.Shot(), shots[at]) << "undone to " << at;
    }
    for (size_t n = 0; n < depth; ++n) {
      steps[at++]->redo();
      ASSERT_EQ(map.Shot(), shots[at]) << "redone to " << at;
    }
  }
}

// The overlapping changes of one stroke, pushed one by one, merge into one
// step that undoes and redoes them all exactly; another stroke's change, or
// one of no stroke, stays a step of its own.
TEST(PatchStep, TheChangesOfOneStrokeMergeIntoOneExactStep) {
  TTestMap map(MakeImage(64, 48, Pattern, MixedAlpha));
  QUndoStack stack;
  const TMapSnapshot start = map.Shot();
  const auto stamp = [&](const TRect& ARect, uint64_t AStroke, TColor AColour) {
    const TRect selection = map.SelectedTile();
    TImagePatch before = map.Write(ARect, AColour, 99);
    stack.push(new TPatchStep(map, "Exchange", std::move(before), selection, AStroke));
  };
  for (int32_t i = 0; i < 5; ++i) stamp(TRect{i * 6, i * 4, i * 6 + 16, i * 4 + 16}, 7, RGB(i * 40, 10, 200));
  const TMapSnapshot stroked = map.Shot();
  EXPECT_EQ(stack.count(), 1);
  stamp(TRect{30, 30, 40, 40}, 8, clRed);
  stamp(TRect{0, 0, 8, 8}, 0, clBlack);
  stamp(TRect{4, 4, 12, 12}, 0, clWhite);
  EXPECT_EQ(stack.count(), 4);
  stack.undo();
  stack.undo();
  stack.undo();
  EXPECT_EQ(map.Shot(), stroked);
  stack.undo();
  EXPECT_EQ(map.Shot(), start);
  stack.redo();
  EXPECT_EQ(map.Shot(), stroked);
}

struct TBytesCase {
  const char* Name;
  TRect Rect;
  bool Alpha;
  size_t Bytes;  // of its pixels
};
void PrintTo(const TBytesCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PatchStepBytes : public testing::TestWithParam<TBytesCase> {};

// Those of its rectangle and the few its heap blocks add. A swap moves
// pixels and never copies them, so the step stays this size whichever way
// it last went.
TEST_P(PatchStepBytes, AreThoseOfItsRectangleOnlyBothWays) {
  const TBytesCase& c = GetParam();
  TTestMap map(MakeImage(32, 24, Pattern, c.Alpha ? TAlphaRule(MixedAlpha) : TAlphaRule()), {}, 8);
  const auto step = Change(map, c.Rect, clRed, 7);
  const size_t bytes = step->Bytes();
  EXPECT_GE(bytes, c.Bytes);
  EXPECT_LE(bytes, c.Bytes + 128);
  step->undo();
  EXPECT_EQ(step->Bytes(), bytes);
  step->redo();
  EXPECT_EQ(step->Bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, PatchStepBytes,
    testing::Values(TBytesCase{"Tile", {8, 8, 16, 16}, true, 8 * 8 * 4},
                    TBytesCase{"CutAtTheEdge", {24, 16, 40, 32}, true, 8 * 8 * 4},
                    TBytesCase{"OnePixel", {31, 23, 32, 24}, true, 4},
                    TBytesCase{"WholeMap", {0, 0, 32, 24}, true, 32 * 24 * 4},
                    TBytesCase{"NoAlphaPlane", {0, 0, 8, 8}, false, 8 * 8 * 3}),
    [](const testing::TestParamInfo<TBytesCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(PatchStep, TellsTheHolderWhatChangedAndSwapsTheSelection) {
  TTestMap map(MakeImage(32, 32, Pattern, MixedAlpha));
  map.SetSelectedTile(TRect{0, 0, 16, 16});
  const auto step = Change(map, TRect{16, 16, 48, 48}, clRed, 7);
  step->undo();
  EXPECT_EQ(map.SelectedTile(), (TRect{0, 0, 16, 16}));
  step->redo();
  EXPECT_EQ(map.SelectedTile(), (TRect{16, 16, 48, 48}));
  EXPECT_EQ(map.ChangedAreas, (std::vector<TRect>{{16, 16, 32, 32}, {16, 16, 32, 32}}));
}

// Undo on a map of another size reports the error and changes nothing:
// the step can still undo once its map is back.
TEST(PatchStep, AFailedSwapChangesNothing) {
  TTestMap map(MakeImage(32, 32, Pattern, MixedAlpha));
  const auto step = Change(map, TRect{0, 0, 16, 16}, clRed, 7);
  const TMapSnapshot changed = map.Shot();
  TMapState other{MakeImage(16, 16, Pattern, MixedAlpha), 16, 1, 1, {}, {}};
  TMapState mine = map.ExchangeMapState(std::move(other));
  const TMapSnapshot smaller = map.Shot();
  {
    TErrorBoxes errors;
    step->undo();
    EXPECT_EQ(errors.Messages.size(), 1u);
  }
  EXPECT_EQ(map.Shot(), smaller);
  map.ExchangeMapState(std::move(mine));
  EXPECT_EQ(map.Shot(), changed);
  step->undo();
  EXPECT_NE(map.Shot(), changed);
}

}  // namespace
