#include "tileedit/PaintColours.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "image/PixelPictures.h"

using testing::ElementsAre;

namespace {

const TPaintColour White{clWhite, 255}, Black{clBlack, 255}, Red{clRed, 255}, ClearRed{clRed, 0};

}  // namespace

// Counted by colour and alpha together; equal counts keep the order in
// which they are first met; the limit keeps the most used.
TEST(BlockColours, AreTheDistinctColoursWithAlphaMostUsedFirst) {
  const auto image = ImageOf({"r#.#", "r.#r", "...."});
  image->AlphaScanline(1)[3] = 0;  // one red of three is clear
  EXPECT_THAT(BlockColours(*image, 32), ElementsAre(White, Black, Red, ClearRed));
  EXPECT_THAT(BlockColours(*image, 2), ElementsAre(White, Black));
  TPngImage opaque(COLOR_RGB, 8, 2, 1);
  opaque.SetPixel(0, 0, clRed);
  opaque.SetPixel(1, 0, clRed);
  EXPECT_THAT(BlockColours(opaque, 32), ElementsAre(Red));
}

// A colour used again moves to the front; the oldest fall off past the limit.
TEST(RecentColours, PutTheNewestFirstOnceWithinTheLimit) {
  std::vector<TPaintColour> recent;
  for (const TPaintColour& colour : {White, Black, Red, Black, ClearRed}) recent = WithRecent(recent, colour, 3);
  EXPECT_THAT(recent, ElementsAre(ClearRed, Black, Red));
}
