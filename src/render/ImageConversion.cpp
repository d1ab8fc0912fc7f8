/*
 * Converts between TPngImage, which holds blue, green, red triples with alpha in a separate plane,
 * and QImage's interleaved RGBA8888. Both directions go row by row, swapping red and blue.
 * BlockToQImage clips its block to the image and returns a null QImage if nothing remains, while
 * QImageToPngImage raises an Exception for a null or oversized image.
 */
#include "render/ImageConversion.h"

#include <cstring>
#include <string>

#include "image/ImageLimits.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/Errors.h"

QImage BlockToQImage(const TPngImage& AImage, const TRect& ABlock) {
  const TRect block = Intersect(ABlock, TRect{0, 0, AImage.Width(), AImage.Height()});
  if (IsEmpty(block)) return QImage();
  QImage result(block.Right - block.Left, block.Bottom - block.Top, QImage::Format_RGBA8888);
  for (int32_t row = 0; row < result.height(); ++row) {
    const uint8_t* color = AImage.Scanline(block.Top + row) + size_t{3} * block.Left;
    // May be null for an image without alpha, so it stays at the row's start and is offset by
    // block.Left only once tested.
    const uint8_t* alpha = AImage.AlphaScanline(block.Top + row);
    uchar* pixel = result.scanLine(row);
    for (int32_t column = 0; column < result.width(); ++column, color += 3, pixel += 4) {
      pixel[0] = color[2];
      pixel[1] = color[1];
      pixel[2] = color[0];
      pixel[3] = alpha ? alpha[block.Left + column] : 255;
    }
  }
  return result;
}

std::unique_ptr<TPngImage> QImageToPngImage(const QImage& AImage) {
  if (AImage.isNull()) throw Exception("There is no image to take");
  // Checked before the conversion and the new image allocate memory for the pixels.
  if (!ImageSizeAllowed(AImage.width(), AImage.height()))
    throw Exception("The image of " + std::to_string(AImage.width()) + " x " + std::to_string(AImage.height()) +
                    " pixels is too large (at most " + std::to_string(MaxImageWidth) + " pixels wide and " +
                    std::to_string(MaxImagePixels) + " pixels in all)");
  // One known layout lets the loop below read four bytes per pixel whatever format the source had.
  const QImage source = AImage.convertToFormat(QImage::Format_RGBA8888);
  auto result = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, source.width(), source.height());
  for (int32_t row = 0; row < source.height(); ++row) {
    const uchar* pixel = source.constScanLine(row);
    uint8_t* color = result->Scanline(row);
    // Needs no null test, as the image was just created with an alpha channel.
    uint8_t* alpha = result->AlphaScanline(row);
    for (int32_t column = 0; column < source.width(); ++column, pixel += 4, color += 3) {
      // Source bytes 10, 20, 30, 40 become colour 30, 20, 10 and alpha 40.
      color[0] = pixel[2];
      color[1] = pixel[1];
      color[2] = pixel[0];
      alpha[column] = pixel[3];
    }
  }
  return result;
}
