#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "image/SheetGrid.h"

// The grid each size of sheet was last loaded with: sheets of the same width
// and height are mostly of the same kind, so the next one is offered that
// grid. Kept in a store given to it (the user's settings in the program), so
// that it lasts from one run to the next.
class TSheetGridMemory {
 public:
  // The numbers kept for a sheet of AWidth x AHeight pixels, none when none
  // are (or what is kept cannot be read), and their replacement.
  struct TStore {
    std::function<std::optional<TSheetGrid::TNumbers>(int32_t AWidth, int32_t AHeight)> Read;
    std::function<void(int32_t AWidth, int32_t AHeight, const TSheetGrid::TNumbers& ANumbers)> Write;
  };

  explicit TSheetGridMemory(TStore AStore) : FStore(std::move(AStore)) {}

  // The grid last remembered for a sheet of AWidth x AHeight pixels, else
  // (also when the one remembered does not fit: an edited settings file) the
  // grid a new TSheetGrid has.
  TSheetGrid GridFor(int32_t AWidth, int32_t AHeight) const;
  void Remember(const TSheetGrid& AGrid);

 private:
  TStore FStore;
};
