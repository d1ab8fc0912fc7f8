/*
 * Offers the stored numbers for a sheet's exact width and height only when a grid of that size
 * accepts them, and otherwise a freshly constructed grid.
 */
#include "tileset/SheetGridMemory.h"

TSheetGrid TSheetGridMemory::GridFor(int32_t AWidth, int32_t AHeight) const {
  const TSheetGrid fresh(AWidth, AHeight);
  const std::optional<TSheetGrid::TNumbers> numbers = FStore.Read(AWidth, AHeight);
  if (!numbers) return fresh;
  TSheetGrid remembered = fresh;
  remembered.SetNumbers(*numbers);
  return remembered.Refusal().empty() ? remembered : fresh;
}

void TSheetGridMemory::Remember(const TSheetGrid& AGrid) {
  FStore.Write(AGrid.SheetWidth(), AGrid.SheetHeight(), AGrid.Numbers());
}
