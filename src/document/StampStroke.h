#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "image/Plane.h"
#include "image/Types.h"

// Where one drag of the exchange tool stamps a block, in map pixels: the
// geometry alone, no pixels. The places lie on a lattice of the block's
// size anchored at the pressed tile.
//
// Path: once the pointer leaves the pressed place, every place on its path
// between successive points is stamped, each once a stroke; a release over
// the view without that is a click, which stamps the pressed place.
// Fill: the dragged rectangle (whole tiles from the pressed one to the one
// under the pointer, cut to the map) gets the block repeated from its
// top-left corner at the release; blocks are cut at its right and bottom.
// Places that start outside the map are never stamped.
class TStampStroke {
 public:
  enum class TMode : uint8_t { Path, Fill };

  // APressedTile: the tile the press selected; ABlock: the block's width and
  // height (a side below 1 stamps no lattice place); AMapSize: the map's.
  TStampStroke(TMode AMode, const TRect& APressedTile, TPoint ABlock, TPoint AMapSize);

  TMode Mode() const { return FMode; }
  // Path: the places newly passed on the way to AMapPoint, in path order.
  // Fill: none; the rectangle reaches to AMapPoint's tile.
  std::vector<TPoint> DragTo(TPoint AMapPoint);
  // The places the release stamps.
  std::vector<TPoint> Release(bool AOverView) const;
  // Fill: the rectangle dragged so far; the pressed tile cut to the map at first.
  const TRect& Rectangle() const { return FRectangle; }

 private:
  using TCell = std::pair<int64_t, int64_t>;  // lattice column and row

  TCell CellOf(TPoint AMapPoint) const;
  // The cells from AFrom to ATo (both included) on a line, in order.
  static std::vector<TCell> CellsBetween(TCell AFrom, TCell ATo);
  bool InMap(TPoint APlace) const;
  bool HasLattice() const { return FBlock.X >= 1 && FBlock.Y >= 1; }
  // Marks ACell, whose place lies in the map, as stamped; false when it was.
  bool MarkStamped(TCell ACell);

  TMode FMode;
  TRect FPressedTile;
  TPoint FBlock;
  TPoint FMapSize;
  TRect FRectangle;
  bool FLeftPressedPlace = false;
  TCell FLastCell{0, 0};
  // Path: a bit for each lattice cell whose place lies in the map, row by
  // row from FFirstCell, set once stamped. Marking one costs the same at any
  // length of stroke, and the zero pages cost no memory until a stamp
  // writes them.
  TPlane FStamped;
  TCell FFirstCell{0, 0};
  int64_t FColumns = 0;
};
