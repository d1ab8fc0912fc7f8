#pragma once

// The picture the benchmarks draw, show and save: a 4096 x 4096 tile map laid
// out from a tile set as a level is, many tiles repeating. Half the set is
// opaque (flat, gradients, checks, textures of a few shades); a sixth is
// fully transparent; the rest carries alpha: soft edges fading out toward
// the tile's border, and see-through round holes. Transparent pixels keep
// colours of their own, as painted tiles do.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/PngImage.h"

constexpr int32_t TileMapPictureSize = 4096;

namespace tile_map_picture {

struct TTile {
  std::vector<uint8_t> Bgr;    // ATileSize rows of ATileSize blue, green, red triples
  std::vector<uint8_t> Alpha;  // ATileSize rows of ATileSize bytes
};

inline std::vector<TTile> TileSet(int32_t ATileSize) {
  constexpr int TileCount = 48;
  uint32_t state = 12345;
  const auto random = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
  };
  const int32_t t = ATileSize;
  std::vector<TTile> tiles(TileCount);
  for (int kind = 0; kind < TileCount; ++kind) {
    TTile& tile = tiles[kind];
    tile.Bgr.resize(size_t(t) * t * 3);
    tile.Alpha.resize(size_t(t) * t);
    for (int32_t v = 0; v < t; ++v)
      for (int32_t u = 0; u < t; ++u) {
        int blue = kind * 37 % 200, green = kind * 91 % 200, red = kind * 53 % 200, alpha = 255;
        const int32_t edge = std::min({u, v, t - 1 - u, t - 1 - v});
        const int32_t du = 2 * u + 1 - t, dv = 2 * v + 1 - t;  // doubled, from the centre
        switch (kind % 6) {
          case 0: break;
          case 1: blue += u * 48 / t, green += v * 48 / t; break;
          case 2:  // checks, the light squares textured
            if ((u / 4 + v / 4) % 2) blue = green = red = 40;
            else green += static_cast<int>(random() % 4) * 12;
            break;
          case 3: alpha = 0; break;
          case 4: alpha = edge < 3 ? 40 + 64 * edge : 255; break;
          case 5: alpha = du * du + dv * dv < t * t / 4 ? 0 : 255; break;
        }
        const size_t at = size_t(v) * t + u;
        tile.Bgr[at * 3] = static_cast<uint8_t>(blue);
        tile.Bgr[at * 3 + 1] = static_cast<uint8_t>(green);
        tile.Bgr[at * 3 + 2] = static_cast<uint8_t>(red);
        tile.Alpha[at] = static_cast<uint8_t>(alpha);
      }
  }
  return tiles;
}

}  // namespace tile_map_picture

// The picture with tiles of ATileSize pixels (a divisor of 4096), its planes
// of ABitDepth (8 or 16; the planes hold the same bytes either way).
inline std::unique_ptr<TPngImage> TileMapPicture(int32_t ATileSize, int ABitDepth = 8) {
  using tile_map_picture::TTile;
  const std::vector<TTile> tiles = tile_map_picture::TileSet(ATileSize);
  const int32_t size = TileMapPictureSize, t = ATileSize;
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, ABitDepth, size, size);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; x += t) {
      const TTile& tile = tiles[static_cast<uint32_t>((y / t) * 131 + (x / t) * 71) % 97 % tiles.size()];
      const size_t row = size_t(y % t) * t;
      std::memcpy(image->Scanline(y) + size_t(x) * 3, tile.Bgr.data() + row * 3, size_t(t) * 3);
      std::memcpy(image->AlphaScanline(y) + x, tile.Alpha.data() + row, size_t(t));
    }
  return image;
}
