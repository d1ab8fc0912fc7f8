#pragma once

// Small images written as rows of characters, one character a pixel, so a
// test shows the pixels it expects.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/PngImage.h"
#include "image/Spans.h"

using TPicture = std::vector<std::string>;
using TPalette = std::map<char, TColor>;

inline const TPalette& DefaultPalette() {
  static const TPalette palette{{'.', clWhite}, {'#', clBlack}, {'r', clRed}, {'g', clGray},
                                {'b', RGB(0, 0, 255)}, {'y', RGB(255, 255, 0)}};
  return palette;
}

// An RGBA image of the picture's colours; every alpha byte is AAlpha.
inline std::unique_ptr<TPngImage> ImageOf(const TPicture& APicture, const TPalette& APalette = DefaultPalette(),
                                          uint8_t AAlpha = 255) {
  const int32_t height = static_cast<int32_t>(APicture.size());
  const int32_t width = height == 0 ? 0 : static_cast<int32_t>(APicture[0].size());
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      image->SetPixel(x, y, APalette.at(APicture[y][x]));
      image->AlphaScanline(y)[x] = AAlpha;
    }
  return image;
}

// The colour plane as characters; a colour missing from the palette shows as '?'.
inline TPicture PictureOf(const TPngImage& AImage, const TPalette& APalette = DefaultPalette()) {
  TPicture picture(AImage.Height(), std::string(AImage.Width(), '?'));
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x)
      for (const auto& [letter, color] : APalette)
        if (AImage.Pixel(x, y) == color) picture[y][x] = letter;
  return picture;
}

// Spans drawn as '#' on a '.' picture of AWidth x AHeight; a pixel reported
// twice shows as '2', a span outside the picture as a row of '!'.
inline TPicture PictureOf(const std::vector<TSpan>& ASpans, int32_t AWidth, int32_t AHeight) {
  TPicture picture(AHeight, std::string(AWidth, '.'));
  for (const TSpan& span : ASpans) {
    if (span.Y < 0 || span.Y >= AHeight || span.Left < 0 || span.Right > AWidth || span.Left >= span.Right) {
      picture.push_back(std::string(AWidth, '!'));
      continue;
    }
    for (int32_t x = span.Left; x < span.Right; ++x) {
      char& pixel = picture[span.Y][x];
      pixel = pixel == '.' ? '#' : '2';
    }
  }
  return picture;
}
