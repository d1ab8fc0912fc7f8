/*
 * Reads the state to redo from the target on construction, so a step must be built after its
 * change; undo and redo write a stored pair back.
 */
#include "history/GridStep.h"

TGridStep::TGridStep(TPatchTarget& ATarget, const QString& AText, const TTileGrid& AGridBefore,
                     const TRect& ASelectionBefore)
    : TUndoStep(AText),
      FTarget(ATarget),
      FGridBefore(AGridBefore),
      FGridAfter(ATarget.Grid()),
      FSelectionBefore(ASelectionBefore),
      FSelectionAfter(ATarget.SelectedTile()) {}

void TGridStep::Show(const TTileGrid& AGrid, const TRect& ASelection) {
  FTarget.SetGrid(AGrid);
  FTarget.SetSelectedTile(ASelection);
}
