#include "image/Rects.h"

#include <gtest/gtest.h>

namespace {

// The stale-area bookkeeping of views leans on these: an empty rectangle,
// whatever its corners, is no area at all.
TEST(Rects, EmptyRectanglesAreNoAreaWhateverTheirCorners) {
  const TRect box{2, 3, 6, 8}, inverted{9, 9, -4, -4}, flat{0, 5, 100, 5};
  EXPECT_EQ(Union(inverted, box), box);
  EXPECT_EQ(Union(box, flat), box);
  EXPECT_TRUE(IsEmpty(Intersect(box, TRect{6, 3, 9, 8}))) << "touching at the exclusive edge";
  EXPECT_TRUE(Contains(box, inverted));
  EXPECT_FALSE(Contains(flat, box));
}

TEST(Rects, UnionIsTheBoundingBoxAndContainsTakesEdgesExclusively) {
  EXPECT_EQ(Union(TRect{0, 0, 2, 2}, TRect{5, -3, 6, 1}), (TRect{0, -3, 6, 2}));
  EXPECT_TRUE(Contains(TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}));
  EXPECT_FALSE(Contains(TRect{0, 0, 4, 4}, TRect{1, 1, 5, 2}));
  EXPECT_TRUE(Contains(TRect{0, 0, 4, 4}, TPoint{3, 0}));
  EXPECT_FALSE(Contains(TRect{0, 0, 4, 4}, TPoint{4, 0}));
  EXPECT_FALSE(Contains(TRect{0, 0, 4, 4}, TPoint{0, -1}));
}

}  // namespace
