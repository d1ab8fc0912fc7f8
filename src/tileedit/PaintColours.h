#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Types.h"

class TPngImage;

// A colour with its alpha (0 clear .. 255 opaque), as the paint editor's
// foreground, background and swatches carry it.
struct TPaintColour {
  TColor Colour = clBlack;
  uint8_t Alpha = 255;
  friend bool operator==(const TPaintColour&, const TPaintColour&) = default;
};

// How many colours the editor keeps of those last used, and shows of a block.
constexpr size_t RecentColourLimit = 16, BlockColourLimit = 32;

// AColours with AColour first, once, cut to ALimit: the colours last used,
// newest first.
std::vector<TPaintColour> WithRecent(std::vector<TPaintColour> AColours, TPaintColour AColour, size_t ALimit);

// The distinct colours with their alpha among AImage's pixels, the most
// frequent first (equal counts: the first met in reading order first), at
// most ALimit of them. An image without an alpha plane is opaque.
std::vector<TPaintColour> BlockColours(const TPngImage& AImage, size_t ALimit);
