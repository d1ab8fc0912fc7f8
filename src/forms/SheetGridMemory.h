#pragma once

#include <cstdint>

#include "image/SheetGrid.h"

// The grid each size of sheet was last loaded with: sheets of the same width
// and height are mostly of the same kind, so the next one is offered that
// grid. Kept in the user's settings, so that it lasts from one run to the
// next.
class TSheetGridMemory {
 public:
  // The grid last remembered for a sheet of AWidth x AHeight pixels, else
  // (also when the one remembered does not fit: an edited settings file) the
  // grid a new TSheetGrid has.
  TSheetGrid GridFor(int32_t AWidth, int32_t AHeight) const;
  void Remember(const TSheetGrid& AGrid);
};
