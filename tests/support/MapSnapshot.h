#pragma once

// A copy, taken by the test, of everything undo must bring back in a view:
// every pixel's colour and alpha, the tile size, the counts and the selection.

#include <cstdint>
#include <ostream>
#include <vector>

#include "image/PngImage.h"
#include "image/Types.h"
#include "tileview/TileView.h"

struct TMapSnapshot {
  int32_t Width = 0, Height = 0, TileSize = 0, CountX = 0, CountY = 0;
  TRect Selection;
  std::vector<TColor> Colours;
  std::vector<uint8_t> Alphas;

  static TMapSnapshot Of(const TTileView& AView) {
    const TPngImage& map = AView.TileMap();
    TMapSnapshot shot{map.Width(), map.Height(), AView.TileSize(), AView.TileCountX(), AView.TileCountY(),
                      AView.SelectedTile(), {}, {}};
    for (int32_t y = 0; y < map.Height(); ++y)
      for (int32_t x = 0; x < map.Width(); ++x) {
        shot.Colours.push_back(map.Pixel(x, y));
        shot.Alphas.push_back(map.AlphaScanline(y) ? map.AlphaScanline(y)[x] : 255);
      }
    return shot;
  }
  friend bool operator==(const TMapSnapshot&, const TMapSnapshot&) = default;
};

inline void PrintTo(const TMapSnapshot& AShot, std::ostream* AOut) {
  *AOut << AShot.Width << " x " << AShot.Height << " map, tiles of " << AShot.TileSize << ", " << AShot.CountX
        << " x " << AShot.CountY << ", selection (" << AShot.Selection.Left << ", " << AShot.Selection.Top << ", "
        << AShot.Selection.Right << ", " << AShot.Selection.Bottom << ")";
}
