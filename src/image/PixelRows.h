#pragma once

#include <cstdint>

#include "image/Types.h"

// Whole-row operations on colour-plane rows (3 bytes a pixel: blue, green,
// red). Callers clip once; the column arguments must lie within the row.
namespace PixelRows {

// Pixels ALeft <= x < ARight become AColor.
void Fill(uint8_t* ARow, int32_t ALeft, int32_t ARight, TColor AColor);

// The first x in [AX, ALimit) whose pixel is not AColor; ALimit if none.
int32_t RunEnd(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor);
// The smallest x >= ALimit such that every pixel of [x, AX) is AColor.
int32_t RunStart(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor);
// The first x in [AX, ALimit) whose pixel is AColor; ALimit if none.
int32_t NextOf(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor);

// (AValue + 127) div 255 for every AValue a blend can produce (0..65152),
// in 16-bit steps so that whole rows vectorise.
constexpr uint16_t Div255Rounded(uint16_t AValue) {
  const uint16_t v = AValue + 127;
  return static_cast<uint16_t>((v + 1 + (v >> 8)) >> 8);
}

// One channel of an alpha blend: (ADst * (255 - AAlpha) + ASrc * AAlpha + 127) div 255.
constexpr uint8_t BlendChannel(uint8_t ADst, uint8_t ASrc, uint8_t AAlpha) {
  return static_cast<uint8_t>(Div255Rounded(static_cast<uint16_t>(ADst * (255 - AAlpha) + ASrc * AAlpha)));
}

// ACount pixels of ASrc blended over ADst by AAlpha (one byte a pixel).
// AScratch holds ACount * 3 bytes of working space.
void Blend(uint8_t* ADst, const uint8_t* ASrc, const uint8_t* AAlpha, int32_t ACount, uint8_t* AScratch);

}  // namespace PixelRows
