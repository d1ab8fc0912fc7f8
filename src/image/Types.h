#pragma once

#include <cstdint>

// Map and image coordinates: pixels, (0, 0) at the top left.
struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and Top inclusive, Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// 0x00BBGGRR: red in the low byte.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clGray = 0x808080, clRed = 0x0000FF;

constexpr uint8_t RedOf(TColor AColor) { return AColor & 0xFF; }
constexpr uint8_t GreenOf(TColor AColor) { return (AColor >> 8) & 0xFF; }
constexpr uint8_t BlueOf(TColor AColor) { return (AColor >> 16) & 0xFF; }
constexpr TColor RGB(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  return TColor{ARed} | TColor{AGreen} << 8 | TColor{ABlue} << 16;
}
