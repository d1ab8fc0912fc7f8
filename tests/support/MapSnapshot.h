#pragma once

// A copy, taken by the test, of everything undo must bring back of a map:
// every pixel's colour and alpha, the tile size, the counts and the selection.

#include <cstdint>
#include <ostream>
#include <vector>

#include "image/PngImage.h"
#include "image/Types.h"

struct TMapSnapshot {
  int32_t Width = 0, Height = 0, TileSize = 0, CountX = 0, CountY = 0;
  TRect Selection;
  std::vector<TColor> Colours;
  std::vector<uint8_t> Alphas;

  static TMapSnapshot Of(const TPngImage& AMap, int32_t ATileSize, int32_t ACountX, int32_t ACountY,
                         const TRect& ASelection) {
    TMapSnapshot shot{AMap.Width(), AMap.Height(), ATileSize, ACountX, ACountY, ASelection, {}, {}};
    for (int32_t y = 0; y < AMap.Height(); ++y)
      for (int32_t x = 0; x < AMap.Width(); ++x) {
        shot.Colours.push_back(AMap.Pixel(x, y));
        shot.Alphas.push_back(AMap.AlphaScanline(y) ? AMap.AlphaScanline(y)[x] : 255);
      }
    return shot;
  }
  // Of a view, or of anything else that shows its map as a view does.
  template <class TView>
  static TMapSnapshot Of(const TView& AView) {
    return Of(AView.TileMap(), AView.TileSize(), AView.TileCountX(), AView.TileCountY(), AView.SelectedTile());
  }
  friend bool operator==(const TMapSnapshot&, const TMapSnapshot&) = default;
};

inline void PrintTo(const TMapSnapshot& AShot, std::ostream* AOut) {
  *AOut << AShot.Width << " x " << AShot.Height << " map, tiles of " << AShot.TileSize << ", " << AShot.CountX
        << " x " << AShot.CountY << ", selection (" << AShot.Selection.Left << ", " << AShot.Selection.Top << ", "
        << AShot.Selection.Right << ", " << AShot.Selection.Bottom << ")";
}
