#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/PngImage.h"
#include "image/TileGrid.h"
#include "image/Types.h"
#include "render/AxisSampling.h"

// The grey and white board a tile view shows behind its map, AWidth x
// AHeight pixels. Every row of it is one of three: the upper or lower half
// of a row of cells, or white; so it is kept as those rows, made in one row's
// time and painted a row copy at a time, whatever its size.
//
// A board is made blank, as a fresh transparent image is: it paints nothing.
// Made opaque it is white, and DrawCells lays the cells on it.
class TCheckerboard {
 public:
  // The board's rows as screen pixels (PixelRows) at the columns of a
  // sampling: a row of each kind over the indices [0, Width) whose columns
  // the board covers.
  struct TScreenRows {
    std::vector<uint32_t> Pixels;  // RowKinds rows of Width pixels
    int32_t Width = 0;
    const uint32_t* Row(int32_t AKind) const { return Pixels.data() + size_t(Width) * AKind; }
  };

  TCheckerboard(int32_t AWidth, int32_t AHeight);
  TCheckerboard(TCheckerboard&&) noexcept = default;
  TCheckerboard& operator=(TCheckerboard&&) noexcept = default;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  void MakeOpaque();
  // Each tile cell of AGrid grey at its top-left (a square of TileSize div 2)
  // and bottom-right (the rest); cells run one column and one row past the
  // counts, to cover a remainder of the map. An opaque board only.
  void DrawCells(const TTileGrid& AGrid);

  // The board's pixels within AArea (AImage's pixels) become its colours;
  // the rest of AImage, and all of it for a blank board, stays.
  void Paint(TPngImage& AImage, const TRect& AArea) const;
  // Which row of ScreenRows map row AY shows; -1 where the board paints
  // nothing (below it, or all of it while blank).
  int32_t RowKind(int32_t AY) const;
  TScreenRows ScreenRows(const TAxisSampling& AColumns) const;

  // The board as an image, black and transparent while blank, opaque
  // otherwise; made when first asked for, since painting needs only the rows.
  const TPngImage& Image() const;

 private:
  const uint8_t* Row(int32_t AY) const { return FRows.data() + size_t(FWidth) * 3 * RowKind(AY); }

  int32_t FWidth, FHeight;
  std::vector<uint8_t> FRows;  // upper, lower, white: FWidth * 3 bytes each; none while blank
  int32_t FTileSize = 0, FHalf = 0;
  int64_t FCellRows = 0;  // rows from 0 that show cells; white below them
  mutable std::unique_ptr<TPngImage> FImage;
};
