#pragma once

#include <cstdint>

// How a map is divided: CountX x CountY square tiles of TileSize pixels.
struct TTileGrid {
  int32_t TileSize = 16;
  int32_t CountX = 16;
  int32_t CountY = 16;
};
