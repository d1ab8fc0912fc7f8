/*
 * Turns the pointer positions of one drag into the top-left corners where a block is stamped. In
 * Path mode DragTo walks the lattice cells from FLastCell to the pointer and returns those not yet
 * marked in FStamped, which leaves Release only the plain click. In Fill mode DragTo just resizes
 * FRectangle, and Release lists the places, counted from that rectangle's corner instead of the
 * pressed tile.
 */
#include "document/StampStroke.h"

#include <algorithm>
#include <cstdlib>

#include "image/Rects.h"

namespace {

// Floor division: points left of or above the anchor fall in negative cells.
int64_t FloorDiv(int64_t ANumerator, int64_t ADenominator) {
  const int64_t quotient = ANumerator / ADenominator;
  // Division truncates towards zero, so -1 / 16 gives 0; as 0 * 16 > -1, the result becomes -1.
  // This holds for positive denominators only.
  return quotient * ADenominator > ANumerator ? quotient - 1 : quotient;
}

}  // namespace

TStampStroke::TStampStroke(TMode AMode, const TRect& APressedTile, TPoint ABlock, TPoint AMapSize)
    : FMode(AMode),
      FPressedTile(APressedTile),
      FBlock(ABlock),
      FMapSize(AMapSize),
      FRectangle(Intersect(APressedTile, TRect{0, 0, AMapSize.X, AMapSize.Y})) {
  // FStamped stays empty here. DragTo never marks a cell in these cases: it returns early without
  // a lattice, and its range test rejects every place of an empty map.
  if (FMode != TMode::Path || !HasLattice() || FMapSize.X < 1 || FMapSize.Y < 1) return;
  FFirstCell = CellOf(TPoint{0, 0});
  const TCell last = CellOf(TPoint{FMapSize.X - 1, FMapSize.Y - 1});
  // The first cell's place may lie before the map's first pixel.
  if (FPressedTile.Left + FFirstCell.first * FBlock.X < 0) ++FFirstCell.first;
  if (FPressedTile.Top + FFirstCell.second * FBlock.Y < 0) ++FFirstCell.second;
  // With the pressed tile at 20, a block 16 wide and a map 64 wide, the first cell is -2 (place
  // -12), moved to -1 (place 4), and the last is 2, giving 4 columns. A pressed tile beyond the
  // map can make the difference negative, hence the floor of 0.
  FColumns = std::max<int64_t>(last.first - FFirstCell.first + 1, 0);
  const int64_t rows = std::max<int64_t>(last.second - FFirstCell.second + 1, 0);
  FStamped = TPlane::Zeros(static_cast<size_t>((FColumns * rows + 7) / 8));
}

bool TStampStroke::MarkStamped(TCell ACell) {
  // Only cells inside the range set up by the constructor have a bit; another cell would index
  // outside the plane.
  const auto bit = static_cast<size_t>((ACell.second - FFirstCell.second) * FColumns + ACell.first - FFirstCell.first);
  uint8_t& byte = FStamped.data()[bit / 8];
  const auto mask = static_cast<uint8_t>(1u << (bit % 8));
  if (byte & mask) return false;
  byte |= mask;
  return true;
}

TStampStroke::TCell TStampStroke::CellOf(TPoint AMapPoint) const {
  return TCell{FloorDiv(int64_t{AMapPoint.X} - FPressedTile.Left, FBlock.X),
               FloorDiv(int64_t{AMapPoint.Y} - FPressedTile.Top, FBlock.Y)};
}

// Bresenham's line over cells: each step moves one cell along the longer
// axis, so a fast pointer still passes every cell between its points.
std::vector<TStampStroke::TCell> TStampStroke::CellsBetween(TCell AFrom, TCell ATo) {
  const int64_t dx = std::llabs(ATo.first - AFrom.first), dy = -std::llabs(ATo.second - AFrom.second);
  const int64_t sx = AFrom.first < ATo.first ? 1 : -1, sy = AFrom.second < ATo.second ? 1 : -1;
  std::vector<TCell> cells{AFrom};
  // dy is negative, so error weighs both axes, and a step may take both branches and go
  // diagonally. From (0,0) to (3,1) the cells are (0,0), (1,0), (2,1), (3,1).
  int64_t error = dx + dy;
  for (TCell cell = AFrom; cell != ATo;) {
    const int64_t doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      cell.first += sx;
    }
    if (doubled <= dx) {
      error += dx;
      cell.second += sy;
    }
    cells.push_back(cell);
  }
  return cells;
}

bool TStampStroke::InMap(TPoint APlace) const {
  return APlace.X >= 0 && APlace.Y >= 0 && APlace.X < FMapSize.X && APlace.Y < FMapSize.Y;
}

std::vector<TPoint> TStampStroke::DragTo(TPoint AMapPoint) {
  if (FMode == TMode::Fill) {
    const int32_t tile = FPressedTile.Right - FPressedTile.Left;
    if (tile < 1) return {};
    // The pointer's tile is counted from the map's origin. With tiles of 16 and a pressed tile
    // from 32 to 48, a pointer at 5 gives the span 0 to 48.
    const int64_t left = FloorDiv(AMapPoint.X, tile) * tile, top = FloorDiv(AMapPoint.Y, tile) * tile;
    const auto cut = [](int64_t AValue, int32_t ALimit) { return static_cast<int32_t>(std::clamp<int64_t>(AValue, 0, ALimit)); };
    FRectangle = TRect{cut(std::min<int64_t>(left, FPressedTile.Left), FMapSize.X),
                       cut(std::min<int64_t>(top, FPressedTile.Top), FMapSize.Y),
                       cut(std::max<int64_t>(left + tile, FPressedTile.Right), FMapSize.X),
                       cut(std::max<int64_t>(top + tile, FPressedTile.Bottom), FMapSize.Y)};
    return {};
  }
  if (!HasLattice()) return {};
  const TCell cell = CellOf(AMapPoint);
  // Until the pointer leaves cell (0,0) nothing is stamped, so Release can still see a click. The
  // first walk then starts at that cell and stamps it too.
  if (!FLeftPressedPlace && cell == TCell{0, 0}) return {};
  FLeftPressedPlace = true;
  std::vector<TPoint> places;
  for (const TCell& passed : CellsBetween(FLastCell, cell)) {
    const int64_t x = FPressedTile.Left + passed.first * FBlock.X, y = FPressedTile.Top + passed.second * FBlock.Y;
    // The range test must precede MarkStamped, which has bits only for places in the map.
    if (x < 0 || y < 0 || x >= FMapSize.X || y >= FMapSize.Y || !MarkStamped(passed)) continue;
    places.push_back(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});  // in the map, so in range
  }
  // Kept even when the cell is outside the map, so the next walk starts where the pointer really
  // was.
  FLastCell = cell;
  return places;
}

std::vector<TPoint> TStampStroke::Release(bool AOverView) const {
  if (FMode == TMode::Path) {
    const TPoint pressed{FPressedTile.Left, FPressedTile.Top};
    if (AOverView && !FLeftPressedPlace && InMap(pressed)) return {pressed};
    return {};
  }
  std::vector<TPoint> places;
  if (!HasLattice() || IsEmpty(FRectangle)) return places;
  for (int64_t y = FRectangle.Top; y < FRectangle.Bottom; y += FBlock.Y)
    for (int64_t x = FRectangle.Left; x < FRectangle.Right; x += FBlock.X)
      places.push_back(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});
  return places;
}
