#pragma once

#include "history/PatchTarget.h"
#include "history/UndoStep.h"
#include "image/Types.h"
#include "image/TileGrid.h"

// A change of a map's tile grid, with its selection, that leaves every
// pixel: undo brings back the grid and selection from before the change,
// redo those the change left.
class TGridStep : public TUndoStep {
 public:
  // AGridBefore and ASelectionBefore are ATarget's before the change, its
  // grid and selection now those it left. ATarget outlives the step.
  TGridStep(TPatchTarget& ATarget, const QString& AText, const TTileGrid& AGridBefore, const TRect& ASelectionBefore);

  size_t Bytes() const override { return 0; }

 protected:
  void Undo() override { Show(FGridBefore, FSelectionBefore); }
  void Redo() override { Show(FGridAfter, FSelectionAfter); }
  void Free() override {}

 private:
  void Show(const TTileGrid& AGrid, const TRect& ASelection);

  TPatchTarget& FTarget;
  TTileGrid FGridBefore, FGridAfter;
  TRect FSelectionBefore, FSelectionAfter;
};
