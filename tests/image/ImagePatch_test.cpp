/*
 * Checks a patch that holds a rectangle of an image and exchanges it with the same place in an
 * image of equal shape. Each swap leaves the patch with what it replaced, so the order of swaps
 * decides what a later one writes.
 */
#include "image/ImagePatch.h"

#include <gtest/gtest.h>

#include "PixelPictures.h"
#include "image/HeapBytes.h"
#include "rtl/Errors.h"

namespace {

TEST(ImagePatch, SwapsTheRectangleWithTheImageAndNothingElse) {
  auto image = ImageOf({"....",
                        ".rb.",
                        ".yg.",
                        "...."});
  // One odd alpha value shows that alpha travels with the colours.
  image->AlphaScanline(1)[1] = 7;
  TImagePatch patch(*image, TRect{1, 1, 3, 3});
  auto other = ImageOf({"####",
                        "####",
                        "####",
                        "####"});
  patch.SwapWith(*other);
  EXPECT_EQ(PictureOf(*other), (TPicture{"####",
                                         "#rb#",
                                         "#yg#",
                                         "####"}));
  EXPECT_EQ(other->AlphaScanline(1)[1], 7);
  // The patch now holds the black pixels of the other image with alpha 255, and these land in the
  // first one.
  patch.SwapWith(*image);
  EXPECT_EQ(PictureOf(*image), (TPicture{"....",
                                         ".##.",
                                         ".##.",
                                         "...."}));
  EXPECT_EQ(image->AlphaScanline(1)[1], 255);
  // Four pixels of three colour bytes and one alpha byte.
  EXPECT_EQ(patch.Bytes(), HeapBytes(2 * 2 * 4));
}

TEST(ImagePatch, ClipsToTheImage) {
  auto image = ImageOf({"rb",
                        "yg"});
  // Clipping leaves the single pixel (1, 0).
  const TImagePatch patch(*image, TRect{1, -5, 9, 1});
  EXPECT_EQ(patch.Rect(), (TRect{1, 0, 2, 1}));
  EXPECT_EQ(patch.Bytes(), HeapBytes(4));
  EXPECT_EQ(TImagePatch(*image, TRect{5, 5, 9, 9}).Bytes(), 0u);
}

TEST(ImagePatch, WorksWithoutAnAlphaPlane) {
  TPngImage image(COLOR_RGB, 8, 3, 1);
  image.SetPixel(2, 0, clRed);
  TImagePatch patch(image, TRect{2, 0, 3, 1});
  image.SetPixel(2, 0, clBlack);
  patch.SwapWith(image);
  EXPECT_EQ(image.Pixel(2, 0), clRed);
  EXPECT_EQ(patch.Bytes(), HeapBytes(3));
}

TEST(ImagePatch, RefusesAnImageOfAnotherShapeAndChangesNothing) {
  auto image = ImageOf({"rb"});
  TImagePatch patch(*image, TRect{0, 0, 2, 1});
  auto wider = ImageOf({"ggg"});
  TPngImage opaque(COLOR_RGB, 8, 2, 1);
  // One image differs in width, the other has the right size but no alpha plane.
  EXPECT_THROW(patch.SwapWith(*wider), ERangeError);
  EXPECT_THROW(patch.SwapWith(opaque), ERangeError);
  EXPECT_EQ(PictureOf(*wider), (TPicture{"ggg"}));
  EXPECT_EQ(PictureOf(opaque), (TPicture{"##"}));
  auto same = ImageOf({"yy"});
  patch.SwapWith(*same);
  EXPECT_EQ(PictureOf(*same), (TPicture{"rb"})) << "the patch still holds what it took";
}

}  // namespace
