/*
 * Checks the copying of a block of tiles between images whose tile sizes may differ. Each case
 * goes through BlockCopyTarget for the target rectangle, BlockCopyRatio for the step through the
 * source and CopyBlock for the pixels, and the result is compared with a slow model that works
 * pixel by pixel. Source pixels carry their own coordinates, so a wrong sample shows as a wrong
 * colour, and target pixels start in a colour no source pixel has, so a stray write shows too.
 * Small letter pictures pin down the rounding, and the last tests cover the exceptions.
 */
#include "image/BlockCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "PixelPictures.h"
#include "rtl/Errors.h"

namespace {

// Each pixel names its column and row: red x, green y (images below 256
// pixels), blue 0, alpha x ^ y.
std::unique_ptr<TPngImage> NamedPixels(int32_t ASize) {
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, ASize, ASize);
  for (int32_t y = 0; y < ASize; ++y)
    for (int32_t x = 0; x < ASize; ++x) {
      image->SetPixel(x, y, RGB(x, y, 0));
      image->AlphaScanline(y)[x] = static_cast<uint8_t>(x ^ y);
    }
  return image;
}

// A colour and alpha no named pixel has, so every pixel written shows.
std::unique_ptr<TPngImage> Blank(int32_t ASize) {
  // Blue is 3 here and 0 in a named pixel, so the colours differ whatever x and y are.
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, ASize, ASize);
  for (int32_t y = 0; y < ASize; ++y)
    for (int32_t x = 0; x < ASize; ++x) {
      image->SetPixel(x, y, RGB(1, 2, 3));
      image->AlphaScanline(y)[x] = 9;
    }
  return image;
}

// The expected image must start out equal to the target. Pixels that neither copy writes then
// compare equal, and a write outside the rectangle is found.
std::unique_ptr<TPngImage> CopyOf(const TPngImage& AImage) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AImage);
  return copy;
}

// The first pixel where the two images differ, colour or alpha; "" when none.
std::string FirstDifference(const TPngImage& AActual, const TPngImage& AExpected) {
  // Rows are searched from the top and the size is taken from AExpected, so AActual must be at
  // least as large.
  for (int32_t y = 0; y < AExpected.Height(); ++y)
    for (int32_t x = 0; x < AExpected.Width(); ++x)
      if (AActual.Pixel(x, y) != AExpected.Pixel(x, y) || AActual.AlphaScanline(y)[x] != AExpected.AlphaScanline(y)[x])
        return "pixel " + std::to_string(x) + ", " + std::to_string(y);
  return "";
}

// The copy written the slow way, one pixel at a time: the block cut to the
// source, its sides divided by the source tile and multiplied by the target
// tile in extended precision, cut to the target, and each target pixel
// taking the source pixel at Trunc(offset * r), r the quotient of the tile
// sizes rounded to a double.
TRect ReferenceCopy(const TPngImage& ASource, const TRect& ABlock, int32_t ASourceTile, TPngImage& ATarget, TPoint AAt,
                    int32_t ATargetTile) {
  // The division comes before the multiplication, and its rounding counts: a side of 7 in tiles of
  // 3 scaled to tiles of 27 gives slightly less than 63 and is cut to 62.
  const auto scaled = [&](int32_t ALength) {
    return static_cast<int32_t>(std::truncl(static_cast<long double>(ALength) / ASourceTile * ATargetTile));
  };
  // The block is cut to the source before scaling and to the target after it. For the block 96, 90
  // to 102, 102 of a 100-pixel image, tiles of 6 to 9, the sides 4 and 10 become 6 and 15.
  const int32_t width = std::min(scaled(std::min(ABlock.Right, ASource.Width()) - ABlock.Left), ATarget.Width() - AAt.X);
  const int32_t height =
      std::min(scaled(std::min(ABlock.Bottom, ASource.Height()) - ABlock.Top), ATarget.Height() - AAt.Y);
  // The quotient is rounded to a double, but the products below are taken in long double. With
  // 2/3, offset 3 stays just under 2 and samples 1; a product rounded to a double would reach 2.
  const long double ratio = static_cast<double>(static_cast<long double>(ASourceTile) / ATargetTile);
  for (int32_t i = 0; i < height; ++i)
    for (int32_t j = 0; j < width; ++j) {
      const int32_t x = ABlock.Left + static_cast<int32_t>(std::truncl(j * ratio));
      const int32_t y = ABlock.Top + static_cast<int32_t>(std::truncl(i * ratio));
      ATarget.SetPixel(AAt.X + j, AAt.Y + i, ASource.Pixel(x, y));
      ATarget.AlphaScanline(AAt.Y + i)[AAt.X + j] = ASource.AlphaScanline(y)[x];
    }
  // A start past the target's edge makes width or height negative. The loops then write nothing,
  // and the rectangle comes back with Right < Left: at X 80 in a 64-pixel target it runs from 80
  // to 64.
  return TRect{AAt.X, AAt.Y, AAt.X + width, AAt.Y + height};
}

// One copy from a square source to a square target. Name is also the suffix of the test's name, so
// it must be unique and hold only letters, digits or underscores.
struct TBlockCase {
  std::string Name;
  int32_t SourceSize, SourceTile;
  TRect Block;
  int32_t TargetSize, TargetTile;
  TPoint At;
  TRect Expected;  // what the target rectangle must be, so the reference is checked too
  friend void PrintTo(const TBlockCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class BlockCopy : public testing::TestWithParam<TBlockCase> {};

TEST_P(BlockCopy, WritesWhatTheReferenceWritesAndNothingElse) {
  const TBlockCase& c = GetParam();
  const auto source = NamedPixels(c.SourceSize);
  const auto target = Blank(c.TargetSize);
  // Copied before either side writes, so both copies start from the same pixels.
  const auto expected = CopyOf(*target);
  const TRect reference = ReferenceCopy(*source, c.Block, c.SourceTile, *expected, c.At, c.TargetTile);

  const TRect to = BlockCopyTarget(*source, c.Block, c.SourceTile, *target, c.At, c.TargetTile);
  // CopyBlock gets only the block's top left corner; how much it reads follows from the target
  // rectangle and the ratio.
  CopyBlock(*source, TPoint{c.Block.Left, c.Block.Top}, BlockCopyRatio(c.SourceTile, c.TargetTile), *target, to);

  // Both rectangles are held against numbers written by hand, so an error shared by the model and
  // the tested code still fails.
  EXPECT_EQ(to, c.Expected);
  EXPECT_EQ(reference, c.Expected);
  EXPECT_EQ(FirstDifference(*target, *expected), "");
  // The source is compared with a fresh one, as the copy must leave it unchanged.
  EXPECT_EQ(FirstDifference(*source, *NamedPixels(c.SourceSize)), "");
}

// Expected can be worked out by hand. In ResampledAndCut, 64 / 16 * 24 is a side of 96; from 48,
// 24 in a 100-pixel target only 52 x 76 fit, which ends at 100, 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockCopy,
    testing::Values(
        TBlockCase{"Equal", 64, 16, {16, 16, 48, 32}, 64, 16, {0, 32}, {0, 32, 32, 48}},
        TBlockCase{"SmallerToLarger", 64, 8, {8, 8, 24, 16}, 64, 16, {16, 16}, {16, 16, 48, 32}},
        TBlockCase{"LargerToSmaller", 128, 32, {32, 32, 96, 64}, 64, 16, {16, 0}, {16, 0, 48, 16}},
        TBlockCase{"SixteenToTwentyFour", 64, 16, {16, 0, 48, 16}, 96, 24, {24, 24}, {24, 24, 72, 48}},
        TBlockCase{"TwentyFourToSixteen", 96, 24, {24, 24, 72, 48}, 64, 16, {16, 16}, {16, 16, 48, 32}},
        TBlockCase{"ThreeToSeven", 60, 3, {3, 6, 12, 12}, 70, 7, {7, 0}, {7, 0, 28, 14}},
        // The last tile of a 100-pixel map in tiles of 6 holds 4 pixels.
        TBlockCase{"PartialSourceTile", 100, 6, {96, 96, 102, 102}, 96, 6, {12, 12}, {12, 12, 16, 16}},
        TBlockCase{"PartialSourceTileSixToNine", 100, 6, {96, 90, 102, 102}, 90, 9, {9, 9}, {9, 9, 15, 24}},
        // 7 / 3 * 27 in extended precision lies just below 63.
        TBlockCase{"PartialSourceTileThreeToTwentySeven", 100, 3, {93, 93, 102, 102}, 270, 27, {27, 0},
                   {27, 0, 89, 62}},
        TBlockCase{"CutAtTheTargetsRightAndBottom", 64, 16, {0, 0, 32, 32}, 64, 16, {48, 40}, {48, 40, 64, 64}},
        TBlockCase{"EndingAtTheTargetsEdgeIsWhole", 64, 16, {0, 0, 32, 32}, 64, 16, {32, 32}, {32, 32, 64, 64}},
        TBlockCase{"ResampledAndCut", 64, 16, {0, 0, 64, 64}, 100, 24, {48, 24}, {48, 24, 100, 100}},
        TBlockCase{"ReducedAndCut", 96, 24, {0, 0, 96, 96}, 50, 16, {20, 30}, {20, 30, 50, 50}},
        TBlockCase{"AtTheTargetsEdgeWritesNothing", 64, 16, {0, 0, 16, 16}, 64, 16, {64, 16}, {64, 16, 64, 32}},
        TBlockCase{"PastTheTargetsEdgeWritesNothing", 64, 16, {0, 0, 16, 16}, 64, 16, {80, 70}, {80, 70, 64, 64}},
        TBlockCase{"EmptyBlock", 64, 16, {16, 16, 16, 32}, 64, 16, {0, 0}, {0, 0, 0, 16}}),
    [](const testing::TestParamInfo<TBlockCase>& AInfo) { return AInfo.param.Name; });

// The double nearest 2/3 lies just below it: offset 3 takes 1, not 2.
TEST(BlockCopyPicture, SamplesTowardTheTopLeft) {
  auto source = ImageOf({"rgby",
                         "#.b."});
  auto enlarged = ImageOf({"......",
                           "......",
                           "......"});
  // Column offsets 0 to 5 times 2/3 take source columns 0, 0, 1, 1, 2, 3, and the three rows take
  // 0, 0, 1.
  CopyBlock(*source, TPoint{0, 0}, BlockCopyRatio(2, 3), *enlarged, TRect{0, 0, 6, 3});
  EXPECT_EQ(PictureOf(*enlarged), (TPicture{"rrggby",
                                            "rrggby",
                                            "##..b."}));

  auto wide = ImageOf({"rgby#.",
                       "......",
                       "bb##yy"});
  auto reduced = ImageOf({"####",
                          "####"});
  // Offsets 0 to 3 times 1.5 take columns 0, 1, 3, 4 and rows 0, 1. Pixels in between are skipped,
  // not averaged, so the bottom row never shows.
  CopyBlock(*wide, TPoint{0, 0}, BlockCopyRatio(3, 2), *reduced, TRect{0, 0, 4, 2});
  EXPECT_EQ(PictureOf(*reduced), (TPicture{"rgy#",
                                           "...."}));
}

// Each case breaks a single bound and keeps the others, so one missing check cannot hide behind
// another.
struct TBadCopy {
  std::string Name;
  TPoint From;
  TRect To;
  friend void PrintTo(const TBadCopy& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class BlockCopyRange : public testing::TestWithParam<TBadCopy> {};

// Into a 16 x 16 target from a 16 x 16 source at a ratio of 2.
TEST_P(BlockCopyRange, RaisesBeforeWritingAnyPixel) {
  const auto source = NamedPixels(16);
  const auto target = Blank(16);
  EXPECT_THROW(CopyBlock(*source, GetParam().From, 2.0, *target, GetParam().To), ERangeError);
  // The target must still be blank: the whole range is checked first, and a failed copy leaves no
  // partial block.
  EXPECT_EQ(FirstDifference(*target, *Blank(16)), "");
}

// In the first case the last of 8 columns reads 2 + 7 * 2 = 16, one past the last source column,
// 15. Starting from column 1 it would just fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockCopyRange,
    testing::Values(TBadCopy{"LastSourceColumnPastTheSource", {2, 0}, {0, 0, 8, 4}},
                    TBadCopy{"LastSourceRowPastTheSource", {0, 2}, {0, 0, 4, 8}},
                    TBadCopy{"SourceLeftOfTheSource", {-1, 0}, {0, 0, 4, 4}},
                    TBadCopy{"TargetPastItsRight", {0, 0}, {13, 0, 17, 4}},
                    TBadCopy{"TargetPastItsBottom", {0, 0}, {0, 13, 4, 17}},
                    TBadCopy{"TargetAboveIt", {0, 0}, {0, -1, 4, 3}}),
    [](const testing::TestParamInfo<TBadCopy>& AInfo) { return AInfo.param.Name; });

TEST(BlockCopyErrors, NeedsAlphaPlanesAndTileSizesThatDivide) {
  const auto named = NamedPixels(16);
  TPngImage opaque(COLOR_RGB, 8, 16, 16);
  // Source and target each need an alpha plane, so the opaque image is tried in both roles.
  EXPECT_THROW(CopyBlock(opaque, TPoint{}, 1.0, *named, TRect{0, 0, 4, 4}), Exception);
  EXPECT_THROW(CopyBlock(*named, TPoint{}, 1.0, opaque, TRect{0, 0, 4, 4}), Exception);
  EXPECT_EQ(FirstDifference(*named, *NamedPixels(16)), "");

  // A side of 16 divided by a tile size of 0 is a division by zero, while the empty block below
  // makes it 0 / 0, which raises a different exception.
  EXPECT_THROW(BlockCopyTarget(*named, TRect{0, 0, 16, 16}, 0, *named, TPoint{}, 16), EZeroDivide);
  EXPECT_THROW(BlockCopyTarget(*named, TRect{}, 0, *named, TPoint{}, 16), EInvalidOp);
  EXPECT_THROW(BlockCopyRatio(16, 0), EZeroDivide);
  // The block is 16 high, and INT32_MAX - 8 + 16 lies 8 past the largest int32_t; the call must
  // raise and not wrap round.
  EXPECT_THROW(BlockCopyTarget(*named, TRect{0, 0, 16, 16}, 16, *named, TPoint{0, INT32_MAX - 8}, 16), EIntOverflow);
}

}  // namespace
