#pragma once

// Pictures for tests of the levels that draw: images painted by rules,
// pictures laid out as characters, and the first pixel where two pictures
// differ. What a widget shows is in Shown.h.

#include <gtest/gtest.h>

#include <QImage>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "image/PngImage.h"
#include "image/Types.h"

inline void PrintTo(const TRect& ARect, std::ostream* AOut) {
  *AOut << "(" << ARect.Left << ", " << ARect.Top << ", " << ARect.Right << ", " << ARect.Bottom << ")";
}
inline void PrintTo(const TPoint& APoint, std::ostream* AOut) {
  *AOut << "(" << APoint.X << ", " << APoint.Y << ")";
}

namespace test_pictures {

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

// Each column's red and each row's green name them: what a screen pixel
// shows says which map pixel it came from.
inline TColor ColumnRow(int32_t X, int32_t Y) { return RGB(X & 255, Y & 255, 0); }
inline uint8_t Opaque(int32_t, int32_t) { return 255; }
inline uint8_t Clear(int32_t, int32_t) { return 0; }

// A map painted with mixed transparency, as tile sets have it.
inline TColor Pattern(int32_t X, int32_t Y) { return RGB((X * 7) & 255, (Y * 5) & 255, (X * Y) & 255); }
inline uint8_t MixedAlpha(int32_t X, int32_t Y) {
  const int32_t kinds[] = {0, 255, 128, (X * 13 + Y * 3) & 255};
  return static_cast<uint8_t>(kinds[(X / 9 + Y / 7) % 4]);
}

inline TColor At(const QImage& AImage, int32_t X, int32_t Y) {
  const QRgb pixel = AImage.pixel(X, Y);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The colour plane of AImage as an opaque screen image.
inline QImage ScreenImage(const TPngImage& AImage) {
  QImage image(AImage.Width(), AImage.Height(), QImage::Format_RGB32);
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x) {
      const TColor color = AImage.Pixel(x, y);
      image.setPixel(x, y, qRgb(RedOf(color), GreenOf(color), BlueOf(color)));
    }
  return image;
}

inline std::string Hex(TColor AColor) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", AColor);
  return text;
}

// The first pixel where two pictures differ, or "" when they are the same.
inline std::string FirstDifference(const QImage& AActual, const QImage& AExpected) {
  if (AActual.size() != AExpected.size())
    return "size " + std::to_string(AActual.width()) + "x" + std::to_string(AActual.height()) + " instead of " +
           std::to_string(AExpected.width()) + "x" + std::to_string(AExpected.height());
  for (int y = 0; y < AActual.height(); ++y)
    for (int x = 0; x < AActual.width(); ++x)
      if (At(AActual, x, y) != At(AExpected, x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(At(AActual, x, y)) +
               " instead of " + Hex(At(AExpected, x, y));
  return "";
}

// A picture laid out as characters, one per pixel.
inline std::vector<std::string> Picture(const QImage& AImage, const std::function<char(TColor)>& ALetter) {
  std::vector<std::string> rows;
  for (int y = 0; y < AImage.height(); ++y) {
    std::string row;
    for (int x = 0; x < AImage.width(); ++x) row += ALetter(At(AImage, x, y));
    rows.push_back(row);
  }
  return rows;
}

// The tile view's colours: white, grey, black, red; '?' for any other.
inline char Letter(TColor AColor) {
  switch (AColor) {
    case clWhite: return '.';
    case clGray: return 'g';
    case clBlack: return 'K';
    case clRed: return 'R';
    default: return '?';
  }
}

// A test name from a case's Name: letters and digits, the rest '_'.
template <typename TCase>
std::string CaseName(const testing::TestParamInfo<TCase>& AInfo) {
  std::string name;
  for (const char letter : AInfo.param.Name) name += std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
  return name;
}

}  // namespace test_pictures
