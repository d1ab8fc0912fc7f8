#pragma once

#include <cstdint>

#include "image/Types.h"

class TPngImage;

// Whole-row operations on colour-plane rows (3 bytes a pixel: blue, green,
// red) and alpha-plane rows (1 byte a pixel). Callers clip once; the column
// arguments must lie within the row.
namespace PixelRows {

// Pixels ALeft <= x < ARight become AColor.
void Fill(uint8_t* ARow, int32_t ALeft, int32_t ARight, TColor AColor);

// Every alpha byte of AImage := AValue, a whole row at a time. An image
// without an alpha plane raises, with nothing written.
void FillAlpha(TPngImage& AImage, uint8_t AValue);

// The first x in [AX, ALimit) whose pixel is not AColor; ALimit if none.
int32_t RunEnd(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor);
// The smallest x >= ALimit such that every pixel of [x, AX) is AColor.
int32_t RunStart(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor);
// The first x in [AX, ALimit) whose pixel is AColor; ALimit if none.
int32_t NextOf(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor);

// One channel of an alpha blend: (ADst * (255 - AAlpha) + ASrc * AAlpha + 127) div 255.
// The sum is formed as ADst * 255 + (ASrc - ADst) * AAlpha + 127, the same
// value, and it fits 16 bits, so whole rows run in 16-bit vector lanes; the
// division by 255 is (v + 1 + v div 256) div 256, exact for every such v.
constexpr uint8_t BlendChannel(uint8_t ADst, uint8_t ASrc, uint8_t AAlpha) {
  const uint16_t v = static_cast<uint16_t>(ADst * 255 + (ASrc - ADst) * AAlpha + 127);
  return static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8);
}

// ACount pixels of ASrc blended over ADst by AAlpha (one byte a pixel). The
// rows must not overlap.
void Blend(uint8_t* ADst, const uint8_t* ASrc, const uint8_t* AAlpha, int32_t ACount);

// Screen rows hold 32-bit pixels whose bytes are blue, green, red and 255
// (0xFFRRGGBB read as a little-endian word), the layout screen images take.

// ACount colour-plane pixels of ASrc as opaque screen pixels.
void ToScreen(uint32_t* ADst, const uint8_t* ASrc, int32_t ACount);
// ADst := ACount pixels of ASrc blended by AAlpha over the screen pixels of
// ABackground, each channel as BlendChannel. ABackground may be ADst;
// otherwise no two rows overlap.
void BlendToScreen(uint32_t* ADst, const uint32_t* ABackground, const uint8_t* ASrc, const uint8_t* AAlpha,
                   int32_t ACount);

}  // namespace PixelRows
