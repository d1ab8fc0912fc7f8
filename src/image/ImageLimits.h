#pragma once

#include <cstdint>

// The largest image Brixel makes or reads: rows are indexed by 16-bit column
// numbers, and 2^28 pixels (1.25 GiB of planes) is far beyond any tile map.
constexpr int32_t MaxImageWidth = 65536;
constexpr int64_t MaxImagePixels = int64_t{1} << 28;
// The tallest image: one column holding every pixel allowed.
constexpr int64_t MaxImageHeight = MaxImagePixels;

constexpr bool ImageSizeAllowed(int64_t AWidth, int64_t AHeight) {
  return AWidth >= 0 && AHeight >= 0 && AWidth <= MaxImageWidth && AWidth * AHeight <= MaxImagePixels;
}
