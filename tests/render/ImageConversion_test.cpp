/*
 * Checks the conversion between TPngImage and QImage in both directions, comparing pixel by pixel.
 * SampleImage builds a small picture from Sample, so each expected colour can be computed again
 * from its coordinates, and PixelOf joins colour and alpha of a result into one QColor. The
 * remaining tests cover cutting at the image edge, formats without alpha, premultiplied input and
 * refused sizes.
 */
#include "render/ImageConversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>

#include "image/PngImage.h"
#include "rtl/Errors.h"

namespace {

// Pixel (x, y) of a 4 x 3 test image: a colour of its own and an alpha that
// runs through 0 (a transparent pixel whose colour must survive) to 255.
QColor Sample(int32_t X, int32_t Y) { return QColor(10 + X, 20 + Y, 30 + X * Y, (X + 4 * Y) * 23); }

std::unique_ptr<TPngImage> SampleImage() {
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, 4, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const QColor color = Sample(x, y);
      // Colour and alpha are stored by separate calls: a TColor built by RGB carries no alpha, so
      // the scanline has to be written as well.
      image->SetPixel(x, y, RGB(color.red(), color.green(), color.blue()));
      image->AlphaScanline(y)[x] = static_cast<uint8_t>(color.alpha());
    }
  return image;
}

QColor PixelOf(const TPngImage& AImage, int32_t X, int32_t Y) {
  // TColor keeps red in its lowest byte, then green, then blue, the reverse of a QRgb.
  const TColor color = AImage.Pixel(X, Y);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, AImage.AlphaScanline(Y)[X]);
}

TEST(ImageConversion, ABlockGoesOutAndComesBackUnpremultipliedEvenWhereTransparent) {
  const auto image = SampleImage();
  // Right and Bottom are exclusive: this takes columns 1 to 3 and rows 0 to 1, so block pixel (x,
  // y) is image pixel (x + 1, y).
  const QImage block = BlockToQImage(*image, TRect{1, 0, 4, 2});
  ASSERT_EQ(block.size(), QSize(3, 2));
  // Premultiplying would lose colour at low alpha: green 20 at alpha 23 is stored as 2 and comes
  // back as 22.
  EXPECT_FALSE(block.format() == QImage::Format_ARGB32_Premultiplied);
  const auto back = QImageToPngImage(block);
  ASSERT_EQ(back->Width(), 3);
  ASSERT_EQ(back->Height(), 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(block.pixelColor(x, y), Sample(x + 1, y)) << x << "," << y;
      EXPECT_EQ(PixelOf(*back, x, y), Sample(x + 1, y)) << x << "," << y;
    }
  EXPECT_EQ(Sample(0, 0).alpha(), 0);
}

TEST(ImageConversion, ABlockIsCutToTheImageAndNothingLeftGivesANullImage) {
  const auto image = SampleImage();
  // Cut to columns 2 to 3 and rows 1 to 2. The next block starts at the width, 4, and the last one
  // has Left equal to Right, so neither holds a pixel.
  EXPECT_EQ(BlockToQImage(*image, TRect{2, 1, 16, 16}).size(), QSize(2, 2));
  EXPECT_TRUE(BlockToQImage(*image, TRect{4, 0, 8, 3}).isNull());
  EXPECT_TRUE(BlockToQImage(*image, TRect{1, 1, 1, 3}).isNull());
}

TEST(ImageConversion, ImagesWithoutAlphaAreOpaqueBothWays) {
  TPngImage rgb(COLOR_RGB, 8, 2, 1);
  rgb.SetPixel(1, 0, RGB(1, 2, 3));
  EXPECT_EQ(BlockToQImage(rgb, TRect{0, 0, 2, 1}).pixelColor(1, 0), QColor(1, 2, 3, 255));
  QImage opaque(2, 1, QImage::Format_RGB32);
  opaque.fill(QColor(7, 8, 9));
  EXPECT_EQ(PixelOf(*QImageToPngImage(opaque), 1, 0), QColor(7, 8, 9, 255));
}

TEST(ImageConversion, APremultipliedImageIsUnpremultiplied) {
  QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
  // The value is stored as given, already premultiplied: 100 * 255 / 128 is about 199 and 50 * 255
  // / 128 about 100, with a tolerance of 1 for rounding.
  premultiplied.setPixel(0, 0, qRgba(100, 50, 0, 128));
  const QColor pixel = PixelOf(*QImageToPngImage(premultiplied), 0, 0);
  EXPECT_EQ(pixel.alpha(), 128);
  EXPECT_NEAR(pixel.red(), 199, 1);
  EXPECT_NEAR(pixel.green(), 100, 1);
}

TEST(ImageConversion, NullAndTooLargeImagesAreRefusedWithTheirSize) {
  EXPECT_THROW(QImageToPngImage(QImage()), Exception);
  try {
    QImageToPngImage(QImage(65537, 1, QImage::Format_RGBA8888));
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_THAT(error.Message(), testing::HasSubstr("65537 x 1 pixels is too large"));
  }
}

}  // namespace
