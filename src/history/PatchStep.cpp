#include "history/PatchStep.h"

#include <utility>

#include "image/HeapBytes.h"

namespace {

// The id of every step that belongs to a stroke; mergeWith tells the strokes apart.
constexpr int StrokeStepId = 1;

// A list node: the patch and its two links.
constexpr size_t NodeBytes = HeapBytes(sizeof(TImagePatch) + 2 * sizeof(void*));

}  // namespace

TPatchStep::TPatchStep(TPatchTarget& ATarget, const QString& AText, TImagePatch ABefore,
                       const TRect& ASelectionBefore, uint64_t AStroke)
    : TUndoStep(AText),
      FTarget(ATarget),
      FSelectionBefore(ASelectionBefore),
      FSelectionAfter(ATarget.SelectedTile()),
      FStroke(AStroke),
      FBytes(NodeBytes + ABefore.Bytes()) {
  FPatches.push_back(std::move(ABefore));
}

int TPatchStep::id() const { return FStroke ? StrokeStepId : -1; }

// The stack deletes AOther once it is merged, so its patches are moved, not
// copied; its selection before is this step's selection after, not kept.
bool TPatchStep::mergeWith(const QUndoCommand* AOther) {
  const auto* other = dynamic_cast<const TPatchStep*>(AOther);
  if (!other || other->FStroke != FStroke || Released() || other->Released()) return false;
  auto& taken = const_cast<TPatchStep&>(*other);
  FPatches.splice(FPatches.end(), taken.FPatches);
  FBytes += std::exchange(taken.FBytes, 0);
  FSelectionAfter = other->FSelectionAfter;
  return true;
}

// Every patch needs the map's shape as it was taken, so when one swap
// fails the first does, before anything changes: a failed step is as it was.
void TPatchStep::Undo() {
  for (auto patch = FPatches.rbegin(); patch != FPatches.rend(); ++patch) Swap(*patch);
  FTarget.SetSelectedTile(FSelectionBefore);
}

void TPatchStep::Redo() {
  for (TImagePatch& patch : FPatches) Swap(patch);
  FTarget.SetSelectedTile(FSelectionAfter);
}

void TPatchStep::Free() {
  FPatches.clear();
  FBytes = 0;
}

void TPatchStep::Swap(TImagePatch& APatch) {
  APatch.SwapWith(FTarget.MutableTileMap());
  FTarget.Changed(APatch.Rect());
}
