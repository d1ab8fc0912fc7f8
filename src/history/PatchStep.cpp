#include "history/PatchStep.h"

#include <utility>

TPatchStep::TPatchStep(TPatchTarget& ATarget, const QString& AText, TImagePatch ABefore,
                       const TRect& ASelectionBefore)
    : TUndoStep(AText), FTarget(ATarget), FOther(std::move(ABefore)), FOtherSelection(ASelectionBefore) {}

size_t TPatchStep::Bytes() const { return FOther ? FOther->Bytes() : 0; }

// The swap raises before it changes anything, so a failed step is as it was.
void TPatchStep::Swap() {
  FOther->SwapWith(FTarget.MutableTileMap());
  FTarget.Changed(FOther->Rect());
  const TRect shown = FTarget.SelectedTile();
  FTarget.SetSelectedTile(FOtherSelection);
  FOtherSelection = shown;
}
