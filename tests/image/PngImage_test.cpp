/*
 * Checks how TPngImage keeps its pixels: a colour plane of three bytes a pixel, an alpha plane for
 * COLOR_RGBALPHA alone, and a list of chunks that travels with them. The tests make an image,
 * change it through pixels, rows, SetSize, Assign or CreateAlpha, and then compare whole planes.
 * Small pictures are written and compared as rows of letters through ImageOf and PictureOf, while
 * the helpers below give raw bytes where exact values count.
 */
#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "image/Canvas.h"
#include "image/PixelPictures.h"
#include "rtl/Errors.h"

namespace {

// Joins the rows from the top down, so one comparison covers the whole colour plane. The const
// image picks the read-only Scanline, which leaves shared planes shared.
std::vector<uint8_t> ColorBytes(const TPngImage& AImage) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < AImage.Height(); ++y)
    bytes.insert(bytes.end(), AImage.Scanline(y), AImage.Scanline(y) + AImage.Width() * 3);
  return bytes;
}

// The image must have an alpha plane: without one AlphaScanline gives nullptr for a valid row, and
// the copy would read from it.
std::vector<uint8_t> AlphaBytes(const TPngImage& AImage) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < AImage.Height(); ++y)
    bytes.insert(bytes.end(), AImage.AlphaScanline(y), AImage.AlphaScanline(y) + AImage.Width());
  return bytes;
}

// Alpha as characters: '0' for 0, 'f' for 255, 'x' for anything else.
TPicture AlphaPictureOf(const TPngImage& AImage) {
  TPicture picture;
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < AImage.Width(); ++x) {
      const uint8_t a = AImage.AlphaScanline(y)[x];
      row += a == 0 ? '0' : a == 255 ? 'f' : 'x';
    }
    picture.push_back(row);
  }
  return picture;
}

struct TBlankCase {
  int ColorType, BitDepth;
  friend void PrintTo(const TBlankCase& ACase, std::ostream* AOut) {
    *AOut << "type " << ACase.ColorType << ", " << ACase.BitDepth << " bits";
  }
};

class PngImageBlank : public testing::TestWithParam<TBlankCase> {};

TEST_P(PngImageBlank, HasEveryByteZero) {
  const TPngImage image(GetParam().ColorType, GetParam().BitDepth, 5, 3);
  EXPECT_EQ(image.Width(), 5);
  EXPECT_EQ(image.Height(), 3);
  EXPECT_EQ(image.ColorType(), GetParam().ColorType);
  EXPECT_EQ(image.BitDepth(), GetParam().BitDepth);
  EXPECT_EQ(ColorBytes(image), std::vector<uint8_t>(5 * 3 * 3, 0));
  // A new alpha plane starts at 0, fully transparent, unlike the 255 in the alpha that SetSize and
  // CreateAlpha add.
  const bool alpha = GetParam().ColorType == COLOR_RGBALPHA;
  EXPECT_EQ(image.Transparent(), alpha);
  if (alpha)
    EXPECT_EQ(AlphaBytes(image), std::vector<uint8_t>(5 * 3, 0));
  else
    EXPECT_EQ(image.AlphaScanline(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngImageBlank,
                         testing::Values(TBlankCase{COLOR_RGB, 8}, TBlankCase{COLOR_RGB, 16},
                                         TBlankCase{COLOR_RGBALPHA, 8}, TBlankCase{COLOR_RGBALPHA, 16}));

TEST(PngImage, StartsEmpty) {
  const TPngImage image;
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_EQ(image.ColorType(), COLOR_RGB);
  EXPECT_EQ(image.BitDepth(), 8);
  EXPECT_FALSE(image.Transparent());
}

// Row pointers of an image without pixels are valid for their zero bytes,
// so whole-row code (memset, copies) needs no case of its own.
TEST(PngImage, WithoutPixelsHasRowsOfNoBytes) {
  // A width of 0 still leaves three rows to ask for, but a height of 0 leaves none, so even row 0
  // is then out of range.
  const TPngImage narrow(COLOR_RGBALPHA, 16, 0, 3);
  for (int32_t y = 0; y < 3; ++y) {
    EXPECT_NE(narrow.Scanline(y), nullptr);
    EXPECT_NE(narrow.AlphaScanline(y), nullptr);
  }
  const TPngImage flat(COLOR_RGBALPHA, 16, 3, 0);
  EXPECT_THROW(flat.Scanline(0), ERangeError);
}

TEST(PngImage, RefusesUnsupportedKindsAndSizes) {
  // 0, 3 and 4 are grey, palette and grey with alpha: sound in a PNG file, but this class holds
  // truecolour with or without alpha. 7 is no PNG colour type.
  for (int colorType : {0, 3, 4, 7}) EXPECT_THROW(TPngImage(colorType, 8, 2, 2), Exception) << colorType;
  for (int bitDepth : {1, 2, 4, 12}) EXPECT_THROW(TPngImage(COLOR_RGB, bitDepth, 2, 2), Exception) << bitDepth;
  EXPECT_THROW(TPngImage(COLOR_RGB, 8, -1, 2), ERangeError);
  EXPECT_THROW(TPngImage(COLOR_RGB, 8, 2, -1), ERangeError);
  // The limits are tested one step past: 65536 columns pass and 65537 do not, and 65536 x 4096 is
  // exactly 2^28 pixels, so one row more is too many.
  EXPECT_THROW(TPngImage(COLOR_RGB, 8, 65537, 1), Exception);
  EXPECT_THROW(TPngImage(COLOR_RGBALPHA, 8, 65536, 4097), Exception) << "more than 2^28 pixels";
  try {
    TPngImage(COLOR_RGBALPHA, 16, 70000, 70000);
    FAIL();
  } catch (const Exception& AError) {
    EXPECT_NE(AError.Message().find("70000 x 70000"), std::string::npos) << AError.Message();
  }
  EXPECT_EQ(TPngImage(COLOR_RGB, 8, 65536, 1).Width(), 65536);
}

TEST(PngImagePixels, ReadAndWriteTheColourPlaneAsBlueGreenRed) {
  TPngImage image(COLOR_RGBALPHA, 8, 3, 2);
  // Pixel (2, 1) starts at byte 3 * 2 = 6 of row 1, and its red 0x11 lands last, at byte 8.
  image.SetPixel(2, 1, RGB(0x11, 0x22, 0x33));
  image.SetPixel(0, 0, 0xFF000000 | RGB(1, 2, 3));  // the top byte means nothing
  const uint8_t* row = image.Scanline(1);
  EXPECT_EQ(row[6], 0x33);  // blue
  EXPECT_EQ(row[7], 0x22);
  EXPECT_EQ(row[8], 0x11);  // red
  EXPECT_EQ(image.Pixel(2, 1), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(image.Pixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(AlphaBytes(image), std::vector<uint8_t>(6, 0)) << "pixels leave alpha alone";
}

TEST(PngImagePixels, OutsideReadsBlackAndWritesNothing) {
  auto image = ImageOf({"..", ".."});
  // Rows are packed, so an unchecked (2, 0) in this image two pixels wide would land on pixel (0,
  // 1): the column needs a check of its own. The lowest int32_t is a subtraction because
  // 2147483648 does not fit an int.
  const std::pair<int32_t, int32_t> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {-2147483647 - 1, 2147483647}};
  for (const auto& [x, y] : outside) {
    EXPECT_EQ(image->Pixel(x, y), clBlack) << x << "," << y;
    image->SetPixel(x, y, clRed);
  }
  EXPECT_EQ(PictureOf(*image), (TPicture{"..", ".."}));
}

TEST(PngImageRows, OutsideRowsRaiseRangeError) {
  TPngImage image(COLOR_RGBALPHA, 8, 4, 3), plain(COLOR_RGB, 8, 4, 3);
  const TPngImage& constant = image;
  // Rows lie from the top down without padding: two rows of four pixels are 24 colour bytes or 8
  // alpha bytes apart.
  EXPECT_EQ(image.Scanline(2) - image.Scanline(0), 2 * 4 * 3);
  EXPECT_EQ(image.AlphaScanline(2) - image.AlphaScanline(0), 2 * 4);
  for (int32_t row : {-1, 3}) {
    EXPECT_THROW(image.Scanline(row), ERangeError) << row;
    EXPECT_THROW(constant.Scanline(row), ERangeError) << row;
    EXPECT_THROW(image.AlphaScanline(row), ERangeError) << row;
    EXPECT_THROW(constant.AlphaScanline(row), ERangeError) << row;
  }
  EXPECT_EQ(plain.AlphaScanline(1), nullptr);
}

TEST(PngImageSetSize, KeepsTheTopLeftAndMakesNewPixelsOpaqueBlack) {
  // The old alpha is 0 throughout, so the added pixels stand apart as 'f' in the alpha picture. In
  // the colour picture '#' is black.
  auto image = ImageOf({"rgb", "y.#"}, DefaultPalette(), 0);
  image->SetSize(4, 3);
  EXPECT_EQ(PictureOf(*image), (TPicture{"rgb#", "y.##", "####"}));
  EXPECT_EQ(AlphaPictureOf(*image), (TPicture{"000f", "000f", "ffff"}));
  image->SetSize(2, 1);
  EXPECT_EQ(PictureOf(*image), (TPicture{"rg"}));
  EXPECT_EQ(AlphaPictureOf(*image), (TPicture{"00"}));
}

TEST(PngImageSetSize, KeepsAnImageWithoutAlphaWithout) {
  TPngImage image(COLOR_RGB, 16, 2, 2);
  image.SetSize(3, 3);
  EXPECT_FALSE(image.Transparent());
  EXPECT_EQ(image.BitDepth(), 16);
  // 27 is 3 x 3 pixels of three bytes: the bit depth of 16 is kept as a property while the plane
  // holds one byte a sample.
  EXPECT_EQ(ColorBytes(image), std::vector<uint8_t>(27, 0));
}

TEST(PngImageSetSize, RefusesAnEmptyOrTooLargeSizeAndKeepsTheImage) {
  auto image = ImageOf({"rg", "b."}, DefaultPalette(), 9);
  // SetSize refuses a side of 0, which the constructor accepts. 65536 x 65536 is 2^32, which
  // 32-bit arithmetic would turn into 0, so the pixel count must not be worked out in 32 bits.
  for (const auto& [width, height] : {std::pair{0, 2}, {2, 0}, {-1, 2}, {65537, 1}, {65536, 65536}})
    EXPECT_THROW(image->SetSize(width, height), Exception) << width << " x " << height;
  EXPECT_EQ(PictureOf(*image), (TPicture{"rg", "b."}));
  EXPECT_EQ(AlphaBytes(*image), std::vector<uint8_t>(4, 9));
}

TEST(PngImageAssign, CopiesEverythingAndStaysIndependent) {
  auto source = ImageOf({"rgb", "y.#"}, DefaultPalette(), 200);
  source->AlphaScanline(1)[2] = 7;
  const std::vector<TPngChunk> chunks{{"tEXt", {'a', 0, 'b'}, TChunkPlace::BeforeIDAT},
                                      {"zTXt", {1, 2}, TChunkPlace::AfterIDAT}};
  source->SetChunks(chunks);
  // Size, colour type and depth all start different from the source, so a property that Assign
  // left out would show its old value.
  TPngImage copy(COLOR_RGB, 16, 9, 9);
  copy.Assign(*source);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_EQ(copy.ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(copy.BitDepth(), 8);
  EXPECT_EQ(ColorBytes(copy), ColorBytes(*source));
  EXPECT_EQ(AlphaBytes(copy), AlphaBytes(*source));
  EXPECT_EQ(copy.Chunks(), chunks);

  copy.SetPixel(0, 0, clBlack);
  copy.Canvas().FillRect({0, 1, 3, 2});
  EXPECT_EQ(PictureOf(*source), (TPicture{"rgb", "y.#"}));
  EXPECT_EQ(PictureOf(copy), (TPicture{"#gb", "..."})) << "the copy's canvas draws on the copy";

  TPngImage plain(COLOR_RGB, 16, 1, 1);
  copy.Assign(plain);
  EXPECT_FALSE(copy.Transparent());
  EXPECT_EQ(copy.BitDepth(), 16);
  EXPECT_TRUE(copy.Chunks().empty());
  // Self-assignment must not drop the contents before they are copied.
  copy.Assign(copy);
  EXPECT_EQ(copy.Width(), 1);
}

// A copy only read costs no pixel copy; the first write of either image
// gives it planes of its own.
TEST(PngImageAssign, SharesThePlanesUntilEitherImageWritesThem) {
  auto source = ImageOf({"rg", "b."}, DefaultPalette(), 200);
  TPngImage copy;
  copy.Assign(*source);
  // The rows are read through const references because the non-const methods hand out writable
  // pointers and so part the planes; the pointers compared below would then differ.
  const TPngImage& readCopy = copy;
  const TPngImage& readSource = *source;
  EXPECT_EQ(readCopy.Scanline(1), readSource.Scanline(1));
  EXPECT_EQ(readCopy.AlphaScanline(1), readSource.AlphaScanline(1));

  source->AlphaScanline(0)[1] = 7;
  source->SetPixel(1, 1, clBlack);
  EXPECT_EQ(AlphaBytes(copy), std::vector<uint8_t>(4, 200));
  EXPECT_EQ(PictureOf(copy), (TPicture{"rg", "b."}));
  copy.Scanline(0)[0] = 0;
  EXPECT_EQ(PictureOf(*source), (TPicture{"rg", "b#"}));
}

TEST(PngImageCreateAlpha, GivesOpaqueAlphaOnlyToAnImageWithout) {
  auto colours = ImageOf({"rg", "b."});
  TPngImage image(COLOR_RGB, 8, 2, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) image.SetPixel(x, y, colours->Pixel(x, y));
  image.CreateAlpha();
  EXPECT_TRUE(image.Transparent());
  EXPECT_EQ(image.ColorType(), COLOR_RGBALPHA);
  EXPECT_EQ(AlphaBytes(image), std::vector<uint8_t>(4, 255));
  EXPECT_EQ(PictureOf(image), (TPicture{"rg", "b."}));

  image.AlphaScanline(0)[1] = 3;
  image.CreateAlpha();
  EXPECT_EQ(image.AlphaScanline(0)[1], 3) << "an existing alpha plane stays";
}

}  // namespace
