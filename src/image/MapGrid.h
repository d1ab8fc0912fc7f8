#pragma once

#include <cstdint>

#include "image/TileGrid.h"

// The tile grids a map of AWidth x AHeight pixels may have. The grids Open,
// a restore and Tile Grid give a map have tiles of at least one pixel and
// at least one column and row of them within the map, so that a tile under
// the pointer always has a size to divide by.

// The grid a map gets when nothing else names one (a file without a grid,
// a recovery copy whose grid does not lie within its map): 16 x 16 tiles of
// its width div 16, but tiles of 1 pixel at the least and of its smaller
// side at the most, and fewer columns or rows where 16 do not fit.
TTileGrid DefaultGrid(int32_t AWidth, int32_t AHeight);

// Tiles of ATileSize (at least 1) pixels, as many across and down as fit
// whole; 0 columns or rows when a side is smaller than a tile.
TTileGrid GridOfTileSize(int32_t ATileSize, int32_t AWidth, int32_t AHeight);

// Whether AGrid has tiles of at least 1 pixel, at least one column and row,
// and all its counted tiles within the map (a remainder may stay outside).
bool GridWithin(const TTileGrid& AGrid, int32_t AWidth, int32_t AHeight);
