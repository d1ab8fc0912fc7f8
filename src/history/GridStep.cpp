#include "history/GridStep.h"

TGridStep::TGridStep(TPatchTarget& ATarget, const QString& AText, const TTileGrid& AGridBefore,
                     const TRect& ASelectionBefore)
    : TUndoStep(AText), FTarget(ATarget), FOtherGrid(AGridBefore), FOtherSelection(ASelectionBefore) {}

void TGridStep::Swap() {
  const TTileGrid grid = FTarget.Grid();
  const TRect selection = FTarget.SelectedTile();
  FTarget.SetGrid(FOtherGrid);
  FTarget.SetSelectedTile(FOtherSelection);
  FOtherGrid = grid;
  FOtherSelection = selection;
}
