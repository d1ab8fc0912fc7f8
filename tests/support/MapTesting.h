#pragma once

// What the tests of the map's levels share: catching what the error box
// would show, and pictures of a map with colour and alpha.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "image/PngImage.h"
#include "rtl/ErrorHandler.h"
#include "support/TestPictures.h"

// What the application's error box would show, one message an error.
class TErrorBoxes {
 public:
  TErrorBoxes() {
    FPrevious = SetErrorHandler([this](std::exception_ptr AError) {
      try {
        std::rethrow_exception(AError);
      } catch (const std::exception& error) {
        Messages.push_back(error.what());
      }
    });
  }
  ~TErrorBoxes() { SetErrorHandler(std::move(FPrevious)); }
  std::vector<std::string> Messages;

 private:
  TErrorHandler FPrevious;
};

// Each column's red and each row's green name them; alpha varies too.
inline TColor PatternColour(int32_t X, int32_t Y) { return RGB(X & 255, Y & 255, (X * 3 + Y) & 255); }
inline uint8_t PatternAlpha(int32_t X, int32_t Y) { return static_cast<uint8_t>((X * 5 + Y * 11) & 255); }

inline std::unique_ptr<TPngImage> PatternImage(int32_t AWidth, int32_t AHeight, bool AAlpha = true) {
  return test_pictures::MakeImage(AWidth, AHeight, PatternColour,
                                 AAlpha ? test_pictures::TAlphaRule(PatternAlpha) : test_pictures::TAlphaRule());
}

inline uint8_t AlphaAt(const TPngImage& AImage, int32_t X, int32_t Y) {
  return AImage.AlphaScanline(Y) ? AImage.AlphaScanline(Y)[X] : 255;
}

// Colour and alpha planes equal, pixel by pixel.
inline bool SamePixels(const TPngImage& A, const TPngImage& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (int32_t y = 0; y < A.Height(); ++y)
    for (int32_t x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y) || AlphaAt(A, x, y) != AlphaAt(B, x, y)) return false;
  return true;
}

