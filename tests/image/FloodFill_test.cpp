/*
 * Checks the flood fill in two ways: against small pictures written out by hand, and against slow
 * reference fills that visit one pixel at a time on random images. A fill both changes the image
 * and reports what it painted as spans, so the helpers collect the spans and the tests compare
 * pixels and spans separately. The colour tests come first; the later ones match and write colour
 * and alpha together. The references rely on the fill value differing from the target, because
 * painting a pixel is also what marks it as visited.
 */
#include "image/FloodFill.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "image/PixelPictures.h"

namespace {

// Fills AImage in place with the whole image as the clip, and returns the spans in the order the
// sink received them.
std::vector<TSpan> Fill(TPngImage& AImage, int32_t AX, int32_t AY, TColor ATarget, TColor AFill) {
  std::vector<TSpan> spans;
  const TRect whole{0, 0, AImage.Width(), AImage.Height()};
  FloodFill(AImage, AX, AY, ATarget, AFill, whole, [&](const TSpan& ASpan) { spans.push_back(ASpan); });
  return spans;
}

// Drops the spans and looks at the colours alone. Both letters must be in the default palette,
// since at() throws for a missing key.
TPicture Filled(const TPicture& APicture, int32_t AX, int32_t AY, char ATarget, char AFill) {
  auto image = ImageOf(APicture);
  Fill(*image, AX, AY, DefaultPalette().at(ATarget), DefaultPalette().at(AFill));
  return PictureOf(*image);
}

// The obvious fill: visit 4-neighbours breadth first, one pixel at a time.
void ReferenceFill(TPngImage& AImage, int32_t AX, int32_t AY, TColor ATarget, TColor AFill) {
  // Without the first check a painted pixel would still match the target, so neighbours would
  // queue each other without end. The seed is read without a range check, so it must lie inside
  // the image.
  if (AFill == ATarget || AImage.Pixel(AX, AY) != ATarget) return;
  std::queue<std::pair<int32_t, int32_t>> pending;
  // Pixels are painted when they are queued, not when they are taken out, so each enters the queue
  // at most once.
  AImage.SetPixel(AX, AY, AFill);
  pending.push({AX, AY});
  while (!pending.empty()) {
    const auto [x, y] = pending.front();
    pending.pop();
    // The element type of the list is deduced from the first pair; the other braces convert to it.
    for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
      if (nx >= 0 && ny >= 0 && nx < AImage.Width() && ny < AImage.Height() && AImage.Pixel(nx, ny) == ATarget) {
        AImage.SetPixel(nx, ny, AFill);
        pending.push({nx, ny});
      }
  }
}

TEST(FloodFill, FollowsFourNeighboursAroundObstacles) {
  // The fill runs along the top row and down the right side to (7, 5). The pocket meets it at
  // corners, for instance (3, 1) with (4, 2) and (7, 5) with (6, 6), so an 8-neighbour fill would
  // leak in.
  const TPicture maze{"..#.....",
                      ".#..##..",
                      ".#.#..#.",
                      ".#.#.#..",
                      "...#..#.",
                      "####.##.",
                      ".......#"};
  EXPECT_EQ(Filled(maze, 0, 0, '.', 'r'), (TPicture{"rr#rrrrr",
                                                    "r#rr##rr",
                                                    "r#r#..#r",
                                                    "r#r#.#rr",
                                                    "rrr#..#r",
                                                    "####.##r",
                                                    ".......#"}))
      << "the pocket from (4, 2) down to the bottom row touches the area only diagonally";
}

TEST(FloodFill, TakesOnlyTheExactColour) {
  // The extended palette has to be passed to both ImageOf and PictureOf: the default one has no
  // 'n', so the first would throw and the second would show '?'.
  TPalette palette = DefaultPalette();
  palette['n'] = RGB(0, 0, 1);  // one step from black
  auto image = ImageOf({"##n##", "#n#n#", "#####"}, palette);
  Fill(*image, 0, 0, clBlack, clRed);
  EXPECT_EQ(PictureOf(*image, palette), (TPicture{"rrnrr", "rnrnr", "rrrrr"}));
}

TEST(FloodFill, DoesNothingOutsideOnAnotherColourOrWithTheSameColour) {
  const TPicture picture{"..#", ".##", "..."};
  auto image = ImageOf(picture);
  // The picture is 3 x 3, so 3 is the first coordinate past each edge. The last pair holds the
  // int32_t extremes, where computing x - 1 or y + 1 before the range check would overflow; the
  // minimum is written as a subtraction because 2147483648 does not fit an int.
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {-2147483647 - 1, 2147483647}})
    EXPECT_TRUE(Fill(*image, x, y, clWhite, clRed).empty()) << x << "," << y;
  EXPECT_TRUE(Fill(*image, 2, 0, clWhite, clRed).empty()) << "seed is black";
  EXPECT_TRUE(Fill(*image, 0, 0, clWhite, clWhite).empty());
  EXPECT_EQ(PictureOf(*image), picture);
}

// Random pictures of three colours, every seed: the same pixels as the
// reference fill, reported as disjoint spans that are exactly the change.
TEST(FloodFill, MatchesTheReferenceOnRandomPictures) {
  // The fixed seed gives the same pictures on every run, so a failing trial can be repeated.
  std::mt19937 random(3);
  const TColor colors[] = {clWhite, clBlack, clGray};
  for (int trial = 0; trial < 30; ++trial) {
    const int32_t width = 1 + random() % 23, height = 1 + random() % 17;
    TPngImage original(COLOR_RGB, 8, width, height);
    // About three pixels in five become white and the rest are split between black and gray, which
    // gives large ragged areas as well as single pixels.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) original.SetPixel(x, y, colors[random() % 5 < 3 ? 0 : 1 + random() % 2]);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        TPngImage expected, actual;
        expected.Assign(original);
        actual.Assign(original);
        // Taking the target from the seed itself means there is at least one pixel to fill. Red is
        // not among the three colours, so a painted pixel cannot be mistaken for an original one.
        const TColor target = original.Pixel(x, y);
        ReferenceFill(expected, x, y, target, clRed);
        const std::vector<TSpan> spans = Fill(actual, x, y, target, clRed);
        ASSERT_EQ(PictureOf(actual), PictureOf(expected)) << "trial " << trial << " seed " << x << "," << y;
        TPngImage marked;
        marked.Assign(original);
        // Replays the spans on a fresh copy. A pixel reported twice is already red the second time
        // and fails the check, and the comparison afterwards catches a pixel that was painted but
        // not reported.
        for (const TSpan& span : spans)
          for (int32_t sx = span.Left; sx < span.Right; ++sx) {
            ASSERT_EQ(marked.Pixel(sx, span.Y), target) << "pixel reported twice or not of the target";
            marked.SetPixel(sx, span.Y, clRed);
          }
        ASSERT_EQ(PictureOf(marked), PictureOf(expected));
      }
  }
}

TEST(FloodFill, FillsAnImageSizedAreaWithoutDeepRecursion) {
  // The area has 4096 * 4096 = 16777216 pixels, far too many for one nested call per pixel. The
  // seed sits in the middle of the bottom row, so the fill must spread to both sides and all the
  // way up.
  constexpr int32_t Size = 4096;
  TPngImage image(COLOR_RGBALPHA, 8, Size, Size);
  const std::vector<TSpan> spans = Fill(image, Size / 2, Size - 1, clBlack, clRed);
  // One span per row is expected, each of full width. The samples on the diagonal, y = 0, 511, up
  // to 4088, then confirm that different rows were painted.
  EXPECT_EQ(spans.size(), size_t{Size});
  for (const TSpan& span : spans) ASSERT_EQ(span.Right - span.Left, Size);
  for (int32_t y = 0; y < Size; y += 511) EXPECT_EQ(image.Pixel(y, y), clRed);
  EXPECT_EQ(image.Pixel(Size - 1, 0), clRed);
}

// A serpentine corridor one pixel wide: every row turns back, so the fill
// walks the whole picture span by span.
TEST(FloodFill, WalksASerpentineCorridor) {
  // The size is odd so that the last row, 300, is an open one; the walls stand on the odd rows.
  constexpr int32_t Size = 301;
  TPngImage image(COLOR_RGB, 8, Size, Size);
  for (int32_t y = 1; y < Size; y += 2) {
    for (int32_t x = 0; x < Size; ++x) image.SetPixel(x, y, clWhite);
    // Row 1 opens at the right, row 3 at the left, and so on to row 299 at the left. The corridor
    // therefore enters row 300 at x = 0 and ends at (300, 300), the pixel checked last.
    image.SetPixel(y % 4 == 1 ? Size - 1 : 0, y, clBlack);  // the gap alternates sides
  }
  TPngImage expected;
  expected.Assign(image);
  ReferenceFill(expected, 0, 0, clBlack, clRed);
  Fill(image, 0, 0, clBlack, clRed);
  EXPECT_EQ(PictureOf(image), PictureOf(expected));
  EXPECT_EQ(image.Pixel(Size - 1, Size - 1), clRed);
}

}  // namespace

// With alpha, a pixel belongs to the area by its colour and its alpha, so a
// fill may keep the colour and change the alpha alone; FillAll takes the
// pixels past the wall too.
TEST(FloodFill, WithAlphaMatchesAndWritesBothPlanes) {
  for (const bool all : {false, true}) {
    auto image = ImageOf({"...", "...", "..."});
    for (int32_t y = 0; y < 3; ++y) image->AlphaScanline(y)[1] = 9;  // a wall of another alpha
    // Target and fill share their colour, so a comparison by colour alone would find nothing to
    // do.
    const TFillValue target{clWhite, 255}, fill{clWhite, 100};
    const TRect whole{0, 0, 3, 3};
    std::vector<TSpan> spans;
    const TSpanSink keep = [&](const TSpan& ASpan) { spans.push_back(ASpan); };
    if (all)
      FillAll(*image, target, fill, whole, keep);
    else
      FloodFill(*image, 0, 1, target, fill, whole, keep);
    // From (0, 1) the flood stops at the middle column, while FillAll also takes the right one. A
    // pixel reported twice would show as '2'.
    EXPECT_EQ(PictureOf(spans, 3, 3), all ? TPicture({"#.#", "#.#", "#.#"}) : TPicture({"#..", "#..", "#.."})) << all;
    for (int32_t y = 0; y < 3; ++y)
      EXPECT_EQ(std::vector<uint8_t>(image->AlphaScanline(y), image->AlphaScanline(y) + 3),
                (std::vector<uint8_t>{100, 9, uint8_t(all ? 100 : 255)}))
          << all;
    EXPECT_EQ(PictureOf(*image), TPicture({"...", "...", "..."}));
  }
}

// The obvious fill of colour and alpha together, as the reference above.
void ReferenceFillWithAlpha(TPngImage& AImage, int32_t AX, int32_t AY, const TFillValue& ATarget,
                            const TFillValue& AFill) {
  // Both fill values must carry an alpha and the image must have an alpha plane, since they are
  // used here unchecked.
  const auto matches = [&](int32_t X, int32_t Y) {
    return AImage.Pixel(X, Y) == ATarget.Colour && AImage.AlphaScanline(Y)[X] == *ATarget.Alpha;
  };
  const auto paint = [&](int32_t X, int32_t Y) {
    AImage.SetPixel(X, Y, AFill.Colour);
    AImage.AlphaScanline(Y)[X] = *AFill.Alpha;
  };
  // It is enough that colour or alpha differs: a painted pixel then no longer matches, which ends
  // the loop.
  if (AFill == ATarget || !matches(AX, AY)) return;
  std::queue<std::pair<int32_t, int32_t>> pending;
  paint(AX, AY);
  pending.push({AX, AY});
  while (!pending.empty()) {
    const auto [x, y] = pending.front();
    pending.pop();
    for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
      if (nx >= 0 && ny >= 0 && nx < AImage.Width() && ny < AImage.Height() && matches(nx, ny)) {
        paint(nx, ny);
        pending.push({nx, ny});
      }
  }
}

// Areas of one colour split by alpha, whose runs reach past the rows they
// are found from and up to the image's edges.
TEST(FloodFill, WithAlphaMatchesTheReferenceOnRandomPictures) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 30; ++trial) {
    const int32_t width = 1 + random() % 23, height = 1 + random() % 17;
    TPngImage original(COLOR_RGBALPHA, 8, width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        // About 5/6 of the pixels are white and 3/4 have alpha 255, so roughly 5/8 share both and
        // form the larger areas.
        original.SetPixel(x, y, random() % 6 ? clWhite : clBlack);
        original.AlphaScanline(y)[x] = random() % 4 ? 255 : 7;
      }
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        TPngImage expected, actual;
        expected.Assign(original);
        actual.Assign(original);
        const TFillValue target{original.Pixel(x, y), original.AlphaScanline(y)[x]}, fill{clRed, 100};
        ReferenceFillWithAlpha(expected, x, y, target, fill);
        FloodFill(actual, x, y, target, fill, TRect{0, 0, width, height});
        ASSERT_EQ(PictureOf(actual), PictureOf(expected)) << "trial " << trial << " seed " << x << "," << y;
        // PictureOf shows the colours alone, so the alpha rows need a comparison of their own.
        for (int32_t row = 0; row < height; ++row)
          ASSERT_EQ(std::vector<uint8_t>(actual.AlphaScanline(row), actual.AlphaScanline(row) + width),
                    std::vector<uint8_t>(expected.AlphaScanline(row), expected.AlphaScanline(row) + width))
              << "trial " << trial << " seed " << x << "," << y << " row " << row;
      }
  }
}
