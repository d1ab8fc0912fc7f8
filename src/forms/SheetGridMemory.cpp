#include "forms/SheetGridMemory.h"

TSheetGrid TSheetGridMemory::GridFor(int32_t AWidth, int32_t AHeight) const {
  TSheetGrid grid(AWidth, AHeight);
  if (const auto found = FGrids.find({AWidth, AHeight}); found != FGrids.end()) grid.SetNumbers(found->second);
  return grid;
}

void TSheetGridMemory::Remember(const TSheetGrid& AGrid) {
  FGrids[{AGrid.SheetWidth(), AGrid.SheetHeight()}] = AGrid.Numbers();
}
