/*
 * Stores one set of grid numbers per sheet size in the user's settings, and offers them again only
 * if Refusal() finds nothing against them for that size.
 */
#include "forms/SheetGridMemory.h"

#include "forms/UserSettings.h"

TSheetGrid TSheetGridMemory::GridFor(int32_t AWidth, int32_t AHeight) const {
  const TSheetGrid fresh(AWidth, AHeight);
  const std::optional<TSheetGrid::TNumbers> numbers = TUserSettings().SheetGrid(AWidth, AHeight);
  if (!numbers) return fresh;
  TSheetGrid remembered = fresh;
  remembered.SetNumbers(*numbers);
  return remembered.Refusal().empty() ? remembered : fresh;
}

void TSheetGridMemory::Remember(const TSheetGrid& AGrid) {
  TUserSettings().SetSheetGrid(AGrid.SheetWidth(), AGrid.SheetHeight(), AGrid.Numbers());
}
