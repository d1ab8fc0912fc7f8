/*
 * Checks the recorder against a brute-force comparison of image copies. The random test saves a
 * span, writes into it, repeats this on one image, then takes the kept pixels and swaps them twice
 * to travel to the earlier state and back. The second test changes image size in mid-recording.
 * Both depend on each save coming before the write it covers.
 */
#include "tileedit/PlaneRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/PixelPictures.h"
#include "image/PngImage.h"
#include "rtl/Errors.h"
#include "support/TestPictures.h"

using namespace test_pictures;

namespace {

constexpr int32_t Width = 70, Height = 9;

std::unique_ptr<TPngImage> CopyOf(const TPngImage& AImage) {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(AImage);
  return copy;
}

// Copies row by row, so nothing is assumed about how rows follow one another in memory.
std::vector<uint8_t> PlaneOf(const TPngImage& AImage, TImagePlane APlane) {
  std::vector<uint8_t> bytes;
  const size_t rowBytes = size_t(AImage.Width()) * BytesPerPixel(APlane);
  for (int32_t y = 0; y < AImage.Height(); ++y)
    bytes.insert(bytes.end(), PlaneRow(AImage, APlane, y), PlaneRow(AImage, APlane, y) + rowBytes);
  return bytes;
}

// The slow, obvious picture of what an edit changed: '#' where the plane's
// pixel differs between the two images.
TPicture Changed(const TPngImage& ABefore, const TPngImage& AAfter, TImagePlane APlane) {
  const size_t bytesPerPixel = BytesPerPixel(APlane);
  TPicture picture(ABefore.Height(), std::string(ABefore.Width(), '.'));
  for (int32_t y = 0; y < ABefore.Height(); ++y)
    for (int32_t x = 0; x < ABefore.Width(); ++x)
      for (size_t i = 0; i < bytesPerPixel; ++i)
        if (PlaneRow(ABefore, APlane, y)[x * bytesPerPixel + i] != PlaneRow(AAfter, APlane, y)[x * bytesPerPixel + i])
          picture[y][x] = '#';
  return picture;
}

struct TRandomCase {
  std::string Name;
  TImagePlane Plane;
  unsigned Seed;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the type
// it prints.
void PrintTo(const TRandomCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PlaneRecorderRandom : public testing::TestWithParam<TRandomCase> {};

// Spans of every length, overlapping each other, saved and then written,
// some pixels with what they held: the recorder keeps exactly the changed
// pixels as they were, and swapping them gives the image before and after.
TEST_P(PlaneRecorderRandom, KeepsExactlyTheChangedPixelsAsTheyWere) {
  const TImagePlane plane = GetParam().Plane;
  const size_t bytesPerPixel = BytesPerPixel(plane);
  std::mt19937 random(GetParam().Seed);
  // The limit must be above zero; results run from 0 to one less than it.
  const auto below = [&](int32_t ALimit) { return static_cast<int32_t>(random() % uint32_t(ALimit)); };
  std::unique_ptr<TPngImage> image = MakeImage(Width, Height, Pattern, MixedAlpha);
  const std::unique_ptr<TPngImage> before = CopyOf(*image);
  TPlaneRecorder recorder(plane);
  for (int edit = 0; edit < 300; ++edit) {
    // The right edge is exclusive and stays within the row: left 69 gives a limit of 1, so right
    // is 70. Spans are 1 to 12 pixels long.
    const int32_t y = below(Height), left = below(Width), right = left + 1 + below(std::min(Width - left, 12));
    recorder.Save(*image, TSpan{y, left, right});
    // About a third of the pixels stay unwritten, and values of 0 to 3 often repeat what was
    // there, so saved and changed pixels differ.
    for (int32_t x = left; x < right; ++x)
      if (below(3) != 0)
        for (size_t i = 0; i < bytesPerPixel; ++i)
          PlaneRow(*image, plane, y)[x * bytesPerPixel + i] = static_cast<uint8_t>(below(4));
  }
  const std::unique_ptr<TPngImage> after = CopyOf(*image);
  TSavedPixels kept = recorder.Take(*image);
  const TPicture changed = Changed(*before, *after, plane);
  EXPECT_EQ(PictureOf(kept.Spans().Spans(), Width, Height), changed);

  // The first swap leaves the newer pixels in the kept object, which is why the second can restore
  // them.
  kept.Swap(*image);
  EXPECT_EQ(PlaneOf(*image, plane), PlaneOf(*before, plane));
  kept.Swap(*image);
  EXPECT_EQ(PlaneOf(*image, plane), PlaneOf(*after, plane));
  size_t pixels = 0;
  for (const std::string& row : changed) pixels += std::count(row.begin(), row.end(), '#');
  // Ten changed pixels of 3 bytes in two spans would count as 30 plus two span sizes.
  EXPECT_EQ(kept.Bytes(), pixels * bytesPerPixel + kept.Spans().Spans().size() * sizeof(TSpan));
}

INSTANTIATE_TEST_SUITE_P(Planes, PlaneRecorderRandom,
                         testing::Values(TRandomCase{"colour", TImagePlane::Colour, 1},
                                         TRandomCase{"colour again", TImagePlane::Colour, 2},
                                         TRandomCase{"alpha", TImagePlane::Alpha, 3},
                                         TRandomCase{"alpha again", TImagePlane::Alpha, 4}),
                         CaseName<TRandomCase>);

// Pixels saved from an image that was then replaced by one of another size
// are dropped; the saved pixels refuse an image of another size.
TEST(PlaneRecorderSize, KeepsNothingOfAReplacedImageAndFitsOnlyItsOwnSize) {
  TPlaneRecorder recorder(TImagePlane::Colour);
  std::unique_ptr<TPngImage> image = MakeImage(6, 4, Pattern, Opaque);
  recorder.Save(*image, TSpan{1, 0, 6});
  image->SetPixel(2, 1, clBlack);
  std::unique_ptr<TPngImage> larger = MakeImage(7, 4, Pattern, Opaque);
  EXPECT_TRUE(recorder.Take(*larger).Empty());

  recorder.Save(*image, TSpan{1, 0, 6});
  image->SetPixel(3, 1, clWhite);
  // Saving from the wider image must discard the pixel pending from row 1.
  recorder.Save(*larger, TSpan{2, 0, 3});
  larger->SetPixel(0, 2, clWhite);
  TSavedPixels kept = recorder.Take(*larger);
  // Three pixels were saved but only the first was altered, hence a single mark.
  EXPECT_EQ(PictureOf(kept.Spans().Spans(), 7, 4), TPicture({".......", ".......", "#......", "......."}));
  const std::unique_ptr<TPngImage> unchanged = CopyOf(*image);
  EXPECT_THROW(kept.Swap(*image), ERangeError);
  // A refused swap must throw before it alters any colour pixel.
  EXPECT_EQ(PlaneOf(*image, TImagePlane::Colour), PlaneOf(*unchanged, TImagePlane::Colour));
}

}  // namespace
