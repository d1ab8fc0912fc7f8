/*
 * Checks the conversion of lines into horizontal spans inside a clip rectangle. Thin lines leave
 * out their end point, while wider ones cover both ends with round caps. Short lines are compared
 * with two slow references that work pixel by pixel in 64-bit integers, and chosen cases with
 * pictures written by hand. Spans become either a set of pixels, which hides duplicates and so
 * needs a separate count, or a picture, which shows a duplicate as '2'.
 */
#include "image/LineSpans.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "image/PixelPictures.h"

namespace {

// With these as end points the difference of two coordinates no longer fits int32_t, which tests
// the arithmetic as well as the clipping.
constexpr int32_t Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

std::vector<TSpan> Spans(TPoint AFrom, TPoint ATo, int32_t AWidth, const TRect& AClip) {
  std::vector<TSpan> spans;
  LineSpans(AFrom, ATo, AWidth, AClip, [&](const TSpan& ASpan) { spans.push_back(ASpan); });
  return spans;
}

// The clip and the picture are the same square, so a span outside the clip would add a row of '!'
// and fail the comparison.
TPicture Line(TPoint AFrom, TPoint ATo, int32_t AWidth, int32_t ASize) {
  return PictureOf(Spans(AFrom, ATo, AWidth, {0, 0, ASize, ASize}), ASize, ASize);
}

using TPixels = std::set<std::pair<int64_t, int64_t>>;  // (x, y)

// Spans are half-open, so Right itself is not a pixel of the span. The set merges repeated pixels;
// callers that care compare its size with the summed span lengths.
TPixels PixelsOf(const std::vector<TSpan>& ASpans) {
  TPixels pixels;
  for (const TSpan& span : ASpans)
    for (int32_t x = span.Left; x < span.Right; ++x) pixels.insert({x, span.Y});
  return pixels;
}

bool Inside(int64_t AX, int64_t AY, const TRect& AClip) {
  return AX >= AClip.Left && AX < AClip.Right && AY >= AClip.Top && AY < AClip.Bottom;
}

// Step k of the longer axis takes the pixel nearest to the ideal line, a
// half rounding toward the end; the end itself is left out.
TPixels ReferenceThin(TPoint AFrom, TPoint ATo, const TRect& AClip) {
  // Widened before subtracting, because the difference of two int32_t values may need 33 bits.
  const int64_t dx = int64_t{ATo.X} - AFrom.X, dy = int64_t{ATo.Y} - AFrom.Y;
  // A line from a point to itself has zero steps, so the loop is skipped and the division by steps
  // is not reached.
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  TPixels pixels;
  for (int64_t k = 0; k < steps; ++k) {
    const auto nearest = [&](int64_t d) {  // round(k * d / steps), halves away from the start
      // Adding steps before dividing by 2 * steps rounds to the nearest. From (0, 1) to (8, 4),
      // step 4 gives (2 * 4 * 3 + 8) / 16 = 2 for an ideal 1.5, so the pixel is (4, 3).
      const int64_t twice = 2 * k * std::llabs(d) + steps, whole = twice / (2 * steps);
      // The sign is put back after rounding the absolute value, so a line going left or up rounds
      // its halves toward its end too, as the mirrored line does.
      return d < 0 ? -whole : whole;
    };
    const int64_t x = AFrom.X + nearest(dx), y = AFrom.Y + nearest(dy);
    if (Inside(x, y, AClip)) pixels.insert({x, y});
  }
  return pixels;
}

// Centre within AWidth / 2 of the segment, in doubled coordinates so that
// every quantity is an integer; even widths run between lower right corners.
TPixels ReferenceWide(TPoint AFrom, TPoint ATo, int32_t AWidth, const TRect& AClip) {
  // In doubled coordinates pixel x has its centre at 2x and its lower right corner at 2x + 1. For
  // width 2 at y = 3 the line lies at 7, one unit from both row 3 (at 6) and row 4 (at 8), so two
  // rows are covered evenly.
  const int64_t shift = AWidth % 2 == 0 ? 1 : 0;
  const int64_t ax = 2 * AFrom.X + shift, ay = 2 * AFrom.Y + shift, bx = 2 * ATo.X + shift, by = 2 * ATo.Y + shift;
  // Half the width, doubled, is AWidth itself, so squared distances are compared with AWidth
  // squared and no root is needed.
  const int64_t w2 = int64_t{AWidth} * AWidth, ux = bx - ax, uy = by - ay, length2 = ux * ux + uy * uy;
  TPixels pixels;
  for (int64_t y = AClip.Top; y < AClip.Bottom; ++y)
    for (int64_t x = AClip.Left; x < AClip.Right; ++x) {
      // The dot product tells where the pixel falls along the segment: before the start, past the
      // end, or between them.
      const int64_t px = 2 * x - ax, py = 2 * y - ay, dot = px * ux + py * uy;
      bool covered;
      // This branch also takes a segment of zero length, where dot is 0 for every pixel, and so
      // draws a disc. For width 4 at (3, 3), pixel (2, 2) has 9 + 9 = 18 > 16 and is left out,
      // while (3, 2) has 1 + 9 = 10 and is covered.
      if (dot <= 0)
        covered = px * px + py * py <= w2;
      else if (dot >= length2)
        covered = (2 * x - bx) * (2 * x - bx) + (2 * y - by) * (2 * y - by) <= w2;
      else
        covered = (px * uy - py * ux) * (px * uy - py * ux) <= w2 * length2;
      if (covered) pixels.insert({x, y});
    }
  return pixels;
}

// Expected must be square, since its number of rows sets both the width and the height of the
// window.
struct TLineCase {
  const char* Name;
  TPoint From, To;
  int32_t Width;
  TPicture Expected;
  // GoogleTest finds this friend by the argument's type and prints the case name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const TLineCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class LinePicture : public testing::TestWithParam<TLineCase> {};

TEST_P(LinePicture, CoversExpectedPixels) {
  const TLineCase& line = GetParam();
  EXPECT_EQ(Line(line.From, line.To, line.Width, static_cast<int32_t>(line.Expected.size())), line.Expected);
}

// The thin row from x = 0 to 8 fills eight pixels because the end at x = 8 is left out. For width
// 5 from (2, 3) the limit is 25 in doubled units: pixel (1, 1) has 4 + 16 = 20 and is covered, (0,
// 1) has 16 + 16 = 32 and is not, which rounds the corner.
INSTANTIATE_TEST_SUITE_P(Lines, LinePicture, testing::Values(
    TLineCase{"HorizontalEndLeftOut", {1, 2}, {6, 2}, 1,
              {"........",
               "........",
               ".#####..",
               "........",
               "........",
               "........",
               "........",
               "........"}},
    TLineCase{"HorizontalAcrossWholeRow", {0, 1}, {8, 1}, 1,
              {"........",
               "########",
               "........",
               "........",
               "........",
               "........",
               "........",
               "........"}},
    TLineCase{"VerticalUpwards", {3, 6}, {3, 1}, 1,
              {"........",
               "........",
               "...#....",
               "...#....",
               "...#....",
               "...#....",
               "...#....",
               "........"}},
    TLineCase{"Diagonal", {0, 0}, {6, 6}, 1,
              {"#.......",
               ".#......",
               "..#.....",
               "...#....",
               "....#...",
               ".....#..",
               "........",
               "........"}},
    TLineCase{"Shallow", {0, 1}, {8, 4}, 1,
              {"........",
               "##......",
               "..##....",
               "....###.",
               ".......#",
               "........",
               "........",
               "........"}},
    TLineCase{"Steep", {6, 7}, {4, 0}, 1,
              {"........",
               "....#...",
               ".....#..",
               ".....#..",
               ".....#..",
               ".....#..",
               "......#.",
               "......#."}},
    TLineCase{"ToItselfDrawsNothing", {3, 3}, {3, 3}, 1,
              {"........",
               "........",
               "........",
               "........",
               "........",
               "........",
               "........",
               "........"}},
    TLineCase{"WidthZeroIsWidthOne", {1, 2}, {6, 2}, 0,
              {"........",
               "........",
               ".#####..",
               "........",
               "........",
               "........",
               "........",
               "........"}},
    TLineCase{"Width2IsTwoRowsWithBothEnds", {1, 3}, {5, 3}, 2,
              {"........",
               "........",
               "........",
               ".######.",
               ".######.",
               "........",
               "........",
               "........"}},
    TLineCase{"Width3HasRoundEnds", {2, 3}, {5, 3}, 3,
              {"........",
               "........",
               ".######.",
               ".######.",
               ".######.",
               "........",
               "........",
               "........"}},
    TLineCase{"Width5RoundEnds", {2, 3}, {5, 3}, 5,
              {"........",
               ".######.",
               "########",
               "########",
               "########",
               ".######.",
               "........",
               "........"}},
    TLineCase{"Width4Dot", {3, 3}, {3, 3}, 4,
              {"........",
               "........",
               "...##...",
               "..####..",
               "..####..",
               "...##...",
               "........",
               "........"}},
    TLineCase{"Width3DiagonalCornersByRoundEnds", {1, 1}, {5, 5}, 3,
              {"###.....",
               "####....",
               "#####...",
               ".#####..",
               "..#####.",
               "...####.",
               "....###.",
               "........"}},
    TLineCase{"WideClippedAtCorner", {0, 0}, {0, 0}, 5,
              {"###.....",
               "###.....",
               "##......",
               "........",
               "........",
               "........",
               "........",
               "........"}}));

// Every line between points around a small window: the thin line against
// the step-by-step reference, each pixel reported once and inside the clip.
TEST(LineSpansThin, MatchesReferenceForEveryShortLine) {
  // The end points reach three pixels past each side of the window, so the lines include ones that
  // start, end, cross or stay outside it.
  const TRect clip{0, 0, 7, 6};
  for (int32_t x1 = -3; x1 <= 9; ++x1)
    for (int32_t y1 = -3; y1 <= 8; ++y1)
      for (int32_t x2 = -3; x2 <= 9; ++x2)
        for (int32_t y2 = -3; y2 <= 8; ++y2) {
          const std::vector<TSpan> spans = Spans({x1, y1}, {x2, y2}, 1, clip);
          // Summed from the spans themselves, so it exceeds the size of the set as soon as a pixel
          // is reported twice.
          size_t count = 0;
          for (const TSpan& span : spans) count += span.Right - span.Left;
          const TPixels pixels = PixelsOf(spans);
          ASSERT_EQ(pixels, ReferenceThin({x1, y1}, {x2, y2}, clip)) << x1 << "," << y1 << " to " << x2 << "," << y2;
          ASSERT_EQ(count, pixels.size()) << "a pixel reported twice";
          for (const auto& [x, y] : pixels) ASSERT_TRUE(Inside(x, y, clip));
        }
}

TEST(LineSpansThin, JoinedSegmentsNeitherGapNorOverlap) {
  // A closed path. Each segment leaves out its end and the next one draws that point as its start,
  // so every corner appears once, including (1, 1), where the path closes.
  const TPoint path[] = {{1, 1}, {6, 2}, {6, 6}, {2, 4}, {1, 1}};
  std::vector<TSpan> spans;
  for (size_t i = 0; i + 1 < std::size(path); ++i)
    LineSpans(path[i], path[i + 1], 1, {0, 0, 8, 8}, [&](const TSpan& ASpan) { spans.push_back(ASpan); });
  EXPECT_EQ(PictureOf(spans, 8, 8), (TPicture{"........",
                                             ".###....",
                                             ".#..###.",
                                             "..#...#.",
                                             "..##..#.",
                                             "....###.",
                                             "......#.",
                                             "........"}));
}

TEST(LineSpansThin, LongLinesFromFarOutsideAreClippedExactly) {
  const TRect clip{0, 0, 6, 5};
  // Long but still walkable by the reference, the first one in 2000002 steps. The third runs along
  // x + y = 1 and meets the window just at (0, 1) and (1, 0).
  const std::pair<TPoint, TPoint> lines[] = {{{-1000003, -2}, {999999, 4}}, {{3, -700001}, {-1, 500000}},
                                             {{-40000, 40001}, {40000, -39999}}};
  for (const auto& [from, to] : lines)
    EXPECT_EQ(PixelsOf(Spans(from, to, 1, clip)), ReferenceThin(from, to, clip)) << from.X << "," << from.Y;
  // This line has 4294967295 steps, too many to walk one by one, so the expected picture is
  // written out instead.
  EXPECT_EQ(PictureOf(Spans({Min, Min}, {Max, Max}, 1, clip), 6, 5),
            (TPicture{"#.....", ".#....", "..#...", "...#..", "....#."}));
  EXPECT_EQ(PictureOf(Spans({Max, 2}, {Min, 2}, 1, clip), 6, 5),
            (TPicture{"......", "......", "######", "......", "......"}));
  // The line's rows span the whole window, but it stays at x = -10 or further left.
  EXPECT_TRUE(Spans({-50, -50}, {-10, 40}, 1, clip).empty());
}

TEST(LineSpansWide, MatchesReferenceForEveryShortLine) {
  const TRect clip{0, 0, 8, 7};
  // Both odd and even widths are covered. The end points move in coarser steps than the starts,
  // which keeps the number of lines at 37440.
  for (int32_t width = 2; width <= 6; ++width)
    for (int32_t x1 = -3; x1 <= 9; x1 += 1)
      for (int32_t y1 = -3; y1 <= 8; y1 += 1)
        for (int32_t x2 = -4; x2 <= 11; x2 += 3)
          for (int32_t y2 = -4; y2 <= 10; y2 += 2) {
            const std::vector<TSpan> spans = Spans({x1, y1}, {x2, y2}, width, clip);
            size_t count = 0;
            for (const TSpan& span : spans) count += span.Right - span.Left;
            const TPixels pixels = PixelsOf(spans);
            ASSERT_EQ(pixels, ReferenceWide({x1, y1}, {x2, y2}, width, clip))
                << "width " << width << ": " << x1 << "," << y1 << " to " << x2 << "," << y2;
            ASSERT_EQ(count, pixels.size()) << "a pixel reported twice";
          }
}

TEST(LineSpansWide, CoversBothEndsAndTheThinLine) {
  // The clip leaves room around every line, so no end or cap is cut off and the checks see whole
  // shapes.
  const TRect clip{-20, -20, 20, 20};
  for (int32_t width = 2; width <= 7; ++width)
    for (const auto& [from, to] : {std::pair<TPoint, TPoint>{{-9, 3}, {11, -4}}, {{2, -12}, {-3, 13}}, {{0, 0}, {7, 7}}}) {
      const TPixels wide = PixelsOf(Spans(from, to, width, clip));
      EXPECT_TRUE(wide.count({from.X, from.Y}) && wide.count({to.X, to.Y})) << "width " << width;
      // Even widths are left out because their centre line is shifted by half a pixel from the
      // thin one.
      if (width % 2 == 1) {  // centred on the thin line
        for (const auto& pixel : PixelsOf(Spans(from, to, 1, clip))) EXPECT_TRUE(wide.count(pixel)) << "width " << width;
      }
    }
}

TEST(LineSpansWide, LongLinesFromFarOutsideAreClippedExactly) {
  // Width 3 around y = 2 reaches 1.5 to each side, which gives rows 1 to 3.
  EXPECT_EQ(PictureOf(Spans({Min, 2}, {Max, 2}, 3, {0, 0, 6, 5}), 6, 5),
            (TPicture{"......", "######", "######", "######", "......"}));
  // Within 1.5 of the diagonal: |x - y| <= 2.
  EXPECT_EQ(PictureOf(Spans({Max, Max}, {Min, Min}, 3, {0, 0, 6, 5}), 6, 5),
            (TPicture{"###...", "####..", "#####.", ".#####", "..####"}));
  // The greatest width together with the farthest end points: the window lies wholly within the
  // line, so any overflow in the distances would show as a gap.
  EXPECT_EQ(PictureOf(Spans({Min, Min}, {Max, Max}, Max, {0, 0, 3, 2}), 3, 2), (TPicture{"###", "###"}));
  // The cap reaches 3.5 to the right of x = -4, which is -0.5. Pixel 0 is 4 away, so the window
  // stays empty although the line comes close.
  EXPECT_TRUE(Spans({-30, 3}, {-4, 3}, 7, {0, 0, 6, 5}).empty());
}

}  // namespace
