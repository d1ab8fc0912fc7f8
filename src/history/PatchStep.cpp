#include "history/PatchStep.h"

#include <iterator>
#include <utility>

namespace {

// The id of every step that belongs to a stroke; mergeWith tells the strokes apart.
constexpr int StrokeStepId = 1;

}  // namespace

TPatchStep::TPatchStep(TPatchTarget& ATarget, const QString& AText, TImagePatch ABefore,
                       const TRect& ASelectionBefore, uint64_t AStroke)
    : TUndoStep(AText), FTarget(ATarget), FOtherSelection(ASelectionBefore), FStroke(AStroke) {
  FPatches.push_back(std::move(ABefore));
}

size_t TPatchStep::Bytes() const {
  size_t bytes = 0;
  for (const TImagePatch& patch : FPatches) bytes += patch.Bytes();
  return bytes;
}

int TPatchStep::id() const { return FStroke ? StrokeStepId : -1; }

// The stack deletes AOther once it is merged, so its patches are moved, not
// copied; its selection before is this step's selection after, not kept.
bool TPatchStep::mergeWith(const QUndoCommand* AOther) {
  const auto* other = dynamic_cast<const TPatchStep*>(AOther);
  if (!other || other->FStroke != FStroke || Released() || other->Released()) return false;
  auto& patches = const_cast<TPatchStep*>(other)->FPatches;
  FPatches.insert(FPatches.end(), std::make_move_iterator(patches.begin()), std::make_move_iterator(patches.end()));
  patches.clear();
  return true;
}

// Every patch needs the map's shape as it was taken, so when one swap
// fails the first does, before anything changes: a failed step is as it was.
void TPatchStep::Undo() {
  for (auto patch = FPatches.rbegin(); patch != FPatches.rend(); ++patch) Swap(*patch);
  SwapSelection();
}

void TPatchStep::Redo() {
  for (TImagePatch& patch : FPatches) Swap(patch);
  SwapSelection();
}

void TPatchStep::Swap(TImagePatch& APatch) {
  APatch.SwapWith(FTarget.MutableTileMap());
  FTarget.Changed(APatch.Rect());
}

void TPatchStep::SwapSelection() {
  const TRect shown = FTarget.SelectedTile();
  FTarget.SetSelectedTile(FOtherSelection);
  FOtherSelection = shown;
}
