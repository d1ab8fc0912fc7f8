#pragma once

// The tiles of a sheet as a test cuts them, one pixel at a time, to check
// the cut the program makes.

#include <gtest/gtest.h>

#include "image/PngImage.h"
#include "image/SheetGrid.h"

// The tiles of ASheet as the test cuts them, one pixel at a time: tile
// (column, row) starts at margin + index * (size + spacing).
inline void ExpectPacked(const TPngImage& ASheet, const TSheetGrid::TNumbers& AGrid, const TPngImage& ATiles) {
  ASSERT_EQ(ATiles.Width(), AGrid.CountX * AGrid.TileSize);
  ASSERT_EQ(ATiles.Height(), AGrid.CountY * AGrid.TileSize);
  const int32_t step = AGrid.TileSize + AGrid.Spacing;
  for (int32_t y = 0; y < ATiles.Height(); ++y)
    for (int32_t x = 0; x < ATiles.Width(); ++x) {
      const int32_t sheetX = AGrid.Margin + x / AGrid.TileSize * step + x % AGrid.TileSize;
      const int32_t sheetY = AGrid.Margin + y / AGrid.TileSize * step + y % AGrid.TileSize;
      ASSERT_EQ(ATiles.Pixel(x, y), ASheet.Pixel(sheetX, sheetY)) << x << ", " << y;
      ASSERT_EQ(ATiles.AlphaScanline(y)[x], ASheet.AlphaScanline(sheetY)[sheetX]) << x << ", " << y;
    }
}
