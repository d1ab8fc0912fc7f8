/*
 * Drags a stamp across a small map and checks the places where it lands. Each table row gives a
 * mode, a pressed tile, a block size and the points of a drag. The single test feeds those points
 * to DragTo one by one, calls Release last, and compares the joined results with the expected
 * list. Places lie on a lattice that starts at the pressed tile and is spaced by the block's size.
 */
#include "document/StampStroke.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestPictures.h"

namespace {

using TMode = TStampStroke::TMode;

struct TStrokeCase {
  const char* Name;
  TMode Mode;
  TRect Pressed;                      // the tile pressed, in a 100 x 60 map of 10-pixel tiles
  TPoint Block;
  std::vector<TPoint> Points;         // dragged through, in order
  bool OverView;                      // at the release
  std::vector<TPoint> Stamped;        // by the drags, then the release, in order
  TRect Rectangle;                    // Fill: the one dragged
};
void PrintTo(const TStrokeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class StampStroke : public testing::TestWithParam<TStrokeCase> {};

TEST_P(StampStroke, StampsEachPlaceOfItsLatticeOnceInPathOrder) {
  const TStrokeCase& c = GetParam();
  TStampStroke stroke(c.Mode, c.Pressed, c.Block, TPoint{100, 60});
  std::vector<TPoint> stamped;
  for (const TPoint& point : c.Points)
    for (const TPoint& place : stroke.DragTo(point)) stamped.push_back(place);
  for (const TPoint& place : stroke.Release(c.OverView)) stamped.push_back(place);
  // Comparing whole vectors checks the order as well, and that a place crossed twice appears once.
  EXPECT_EQ(stamped, c.Stamped);
  if (c.Mode == TMode::Fill) {
    EXPECT_EQ(stroke.Rectangle(), c.Rectangle);
  }
}

constexpr TRect Tile{20, 10, 30, 20};  // column 2, row 1

// Diagonal lies 2 columns and 3 rows away, so the larger distance gives three steps, in columns 1,
// 1 and 2. In PastTheMapSkipped the block at (80, 50) reaches below the map but still counts,
// because its corner is inside; the next one, at x = 100, is dropped. Fill rectangles grow to
// whole tiles and include the pressed one: from (20, 10) to the point (55, 35) gives 20, 10, 60,
// 40, filled row by row.
INSTANTIATE_TEST_SUITE_P(
    Strokes, StampStroke,
    testing::Values(
        TStrokeCase{"Click", TMode::Path, Tile, {20, 20}, {{25, 15}}, true, {{20, 10}}, {}},
        TStrokeCase{"ClickReleasedOutside", TMode::Path, Tile, {20, 20}, {}, false, {}, {}},
        TStrokeCase{"RowOfBlocks", TMode::Path, Tile, {20, 20}, {{45, 12}, {65, 19}, {99, 10}}, false,
                    {{20, 10}, {40, 10}, {60, 10}, {80, 10}}, {}},
        TStrokeCase{"FastMovePassesEveryPlace", TMode::Path, Tile, {10, 10}, {{75, 15}}, true,
                    {{20, 10}, {30, 10}, {40, 10}, {50, 10}, {60, 10}, {70, 10}}, {}},
        TStrokeCase{"BackOverStampedPlaces", TMode::Path, Tile, {10, 10}, {{45, 15}, {5, 15}, {45, 15}}, true,
                    {{20, 10}, {30, 10}, {40, 10}, {10, 10}, {0, 10}}, {}},
        TStrokeCase{"Diagonal", TMode::Path, Tile, {10, 10}, {{45, 45}}, true,
                    {{20, 10}, {30, 20}, {30, 30}, {40, 40}}, {}},
        TStrokeCase{"LeftOfTheMapSkipped", TMode::Path, Tile, {20, 20}, {{-15, 12}}, true, {{20, 10}, {0, 10}}, {}},
        TStrokeCase{"PastTheMapSkipped", TMode::Path, Tile, {20, 20}, {{150, 80}}, true,
                    {{20, 10}, {40, 30}, {60, 30}, {80, 50}}, {}},
        TStrokeCase{"EmptyBlockOnlyClicks", TMode::Path, Tile, {0, 20}, {{45, 12}}, true, {{20, 10}}, {}},
        TStrokeCase{"FillDownRight", TMode::Fill, Tile, {20, 20}, {{45, 12}, {55, 35}}, false,
                    {{20, 10}, {40, 10}, {20, 30}, {40, 30}}, TRect{20, 10, 60, 40}},
        TStrokeCase{"FillUpLeft", TMode::Fill, Tile, {30, 30}, {{5, 5}}, true, {{0, 0}}, TRect{0, 0, 30, 20}},
        TStrokeCase{"FillCutAtTheMap", TMode::Fill, Tile, {50, 50}, {{500, 500}}, true, {{20, 10}, {70, 10}},
                    TRect{20, 10, 100, 60}},
        TStrokeCase{"FillClick", TMode::Fill, Tile, {20, 20}, {}, true, {{20, 10}}, Tile}),
    [](const testing::TestParamInfo<TStrokeCase>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
