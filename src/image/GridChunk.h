#pragma once

#include <optional>

#include "image/PngImage.h"
#include "image/TileGrid.h"

// The tile grid of a map, carried in its file so that opening the file gives
// the grid back: the ancillary chunk "bxGd", private to Brixel and safe to
// copy, of 12 bytes: tile size, columns and rows as big-endian 32-bit
// numbers. Another program may copy it into a file whose image it has
// changed, so a grid is trusted only when it fits the image it came with.

// Whether AGrid describes a map of AWidth x AHeight pixels: a tile size of
// at least 1 and as many columns and rows as whole tiles fit across and
// down (a strip narrower than a tile may remain at the right and bottom).
bool GridFits(const TTileGrid& AGrid, int32_t AWidth, int32_t AHeight);

// Takes every grid chunk out of AMap's chunks: the grid of the one there
// was, when it is well-formed and fits AMap; none when there was none,
// several, or a bad one.
std::optional<TTileGrid> TakeGridChunk(TPngImage& AMap);

// AMap's grid chunk becomes AGrid's, in place of any it had; when AGrid
// does not fit AMap, AMap keeps no grid chunk at all.
void PutGridChunk(TPngImage& AMap, const TTileGrid& AGrid);
