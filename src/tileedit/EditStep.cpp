#include "tileedit/EditStep.h"

#include "tileedit/TileEdit.h"

TEditStep::TEditStep(TTileEdit& AEditor, const QString& AText, TImagePatch ABefore, TImagePatch AAfter)
    : QUndoCommand(AText), FEditor(AEditor), FBefore(std::move(ABefore)), FAfter(std::move(AAfter)) {}

void TEditStep::undo() {
  FEditor.Restore(FBefore);
  FMade = false;
}

void TEditStep::redo() {
  if (!FMade) FEditor.Restore(FAfter);
  FMade = true;
}
