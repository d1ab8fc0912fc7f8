#include "image/ImagePatch.h"

#include <gtest/gtest.h>

#include "PixelPictures.h"
#include "rtl/Errors.h"

namespace {

TEST(ImagePatch, PutsBackTheRectangleItCopiedAndNothingElse) {
  auto image = ImageOf({"....",
                        ".rb.",
                        ".yg.",
                        "...."});
  image->AlphaScanline(1)[1] = 7;
  const TImagePatch before(*image, TRect{1, 1, 3, 3});
  auto scribbled = ImageOf({"####",
                            "####",
                            "####",
                            "####"});
  before.Apply(*scribbled);
  EXPECT_EQ(PictureOf(*scribbled), (TPicture{"####",
                                             "#rb#",
                                             "#yg#",
                                             "####"}));
  EXPECT_EQ(scribbled->AlphaScanline(1)[1], 7);
  EXPECT_EQ(scribbled->AlphaScanline(1)[2], 255);
  EXPECT_EQ(before.Bytes(), 2u * 2u * 4u);
}

TEST(ImagePatch, SwapsTheRectangleWithTheImageAndNothingElse) {
  auto image = ImageOf({"....",
                        ".rb.",
                        ".yg.",
                        "...."});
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
  patch.SwapWith(*image);
  EXPECT_EQ(PictureOf(*image), (TPicture{"....",
                                         ".##.",
                                         ".##.",
                                         "...."}));
  EXPECT_EQ(image->AlphaScanline(1)[1], 255);
  EXPECT_EQ(patch.Bytes(), 2u * 2u * 4u);
}

TEST(ImagePatch, ClipsToTheImage) {
  auto image = ImageOf({"rb",
                        "yg"});
  const TImagePatch patch(*image, TRect{1, -5, 9, 1});
  EXPECT_EQ(patch.Rect(), (TRect{1, 0, 2, 1}));
  EXPECT_EQ(patch.Bytes(), 4u);
  EXPECT_EQ(TImagePatch(*image, TRect{5, 5, 9, 9}).Bytes(), 0u);
}

TEST(ImagePatch, WorksWithoutAnAlphaPlane) {
  TPngImage image(COLOR_RGB, 8, 3, 1);
  image.SetPixel(2, 0, clRed);
  const TImagePatch patch(image, TRect{2, 0, 3, 1});
  image.SetPixel(2, 0, clBlack);
  patch.Apply(image);
  EXPECT_EQ(image.Pixel(2, 0), clRed);
  EXPECT_EQ(patch.Bytes(), 3u);
}

TEST(ImagePatch, RefusesAnImageOfAnotherShape) {
  auto image = ImageOf({"rb"});
  const TImagePatch patch(*image, TRect{0, 0, 2, 1});
  auto wider = ImageOf({"rbg"});
  TPngImage opaque(COLOR_RGB, 8, 2, 1);
  EXPECT_THROW(patch.Apply(*wider), ERangeError);
  EXPECT_THROW(patch.Apply(opaque), ERangeError);
  TImagePatch swapped = patch;
  EXPECT_THROW(swapped.SwapWith(*wider), ERangeError);
  EXPECT_EQ(PictureOf(*wider), (TPicture{"rbg"})) << "nothing changed";
}

}  // namespace
