#pragma once

// Test images painted by rules of the pixel position.

#include <cstdint>
#include <functional>
#include <memory>

#include "image/PngImage.h"

using TPixelRule = std::function<TColor(int32_t X, int32_t Y)>;
using TAlphaRule = std::function<uint8_t(int32_t X, int32_t Y)>;

// An RGBA image (RGB when AAlpha is empty) painted by the rules.
inline std::unique_ptr<TPngImage> MakeImage(int32_t AWidth, int32_t AHeight, const TPixelRule& AColor,
                                            const TAlphaRule& AAlpha = {}) {
  auto image = std::make_unique<TPngImage>(AAlpha ? COLOR_RGBALPHA : COLOR_RGB, 8, AWidth, AHeight);
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x) {
      image->SetPixel(x, y, AColor(x, y));
      if (AAlpha) image->AlphaScanline(y)[x] = AAlpha(x, y);
    }
  return image;
}
