/*
 * Sizes tile grids by whole-tile division of a map's sides, and tests a given grid against the
 * same quotients.
 */
#include "image/MapGrid.h"

#include <algorithm>

namespace {

constexpr int32_t DefaultCount = 16;

}  // namespace

TTileGrid DefaultGrid(int32_t AWidth, int32_t AHeight) {
  const int32_t tileSize = std::max(1, std::min(AWidth / DefaultCount, std::min(AWidth, AHeight)));
  const TTileGrid fitting = GridOfTileSize(tileSize, AWidth, AHeight);
  // A 100 x 40 map gets tiles of 100 div 16 = 6 pixels, 16 columns and, as 40 div 6 is 6, only 6
  // rows.
  return TTileGrid{tileSize, std::min(DefaultCount, fitting.CountX), std::min(DefaultCount, fitting.CountY)};
}

TTileGrid GridOfTileSize(int32_t ATileSize, int32_t AWidth, int32_t AHeight) {
  return TTileGrid{ATileSize, AWidth / ATileSize, AHeight / ATileSize};
}

// Divided rather than multiplied: no count times size can overflow.
bool GridWithin(const TTileGrid& AGrid, int32_t AWidth, int32_t AHeight) {
  // TileSize is tested first, so neither division meets a zero.
  return AGrid.TileSize >= 1 && AGrid.CountX >= 1 && AGrid.CountY >= 1 && AGrid.CountX <= AWidth / AGrid.TileSize &&
         AGrid.CountY <= AHeight / AGrid.TileSize;
}
