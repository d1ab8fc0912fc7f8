#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "image/SheetGrid.h"

// The grid each size of sheet was last loaded with: sheets of the same width
// and height are mostly of the same kind, so the next one is offered that
// grid. Kept for the run; what it keeps is plain numbers, so that it can
// be written out and read back as they are.
class TSheetGridMemory {
 public:
  // The grid last remembered for a sheet of AWidth x AHeight pixels, else
  // the grid a new TSheetGrid has.
  TSheetGrid GridFor(int32_t AWidth, int32_t AHeight) const;
  void Remember(const TSheetGrid& AGrid);

 private:
  std::map<std::pair<int32_t, int32_t>, TSheetGrid::TNumbers> FGrids;  // by width and height
};
