/*
 * Undoes or redoes an edit by handing the editor the patch from before or after it; neither may
 * run once Free has dropped the patches.
 */
#include "tileedit/EditStep.h"

#include "tileedit/TileEdit.h"

// FRect is initialised before ABefore is moved from, and outlives Free.
TEditStep::TEditStep(TTileEdit& AEditor, const QString& AText, TImagePatch ABefore, TImagePatch AAfter)
    : TUndoStep(AText),
      FEditor(AEditor),
      FRect(ABefore.Rect()),
      FBefore(std::make_unique<TImagePatch>(std::move(ABefore))),
      FAfter(std::make_unique<TImagePatch>(std::move(AAfter))) {}

size_t TEditStep::Bytes() const { return FBefore ? FBefore->Bytes() + FAfter->Bytes() : 0; }

void TEditStep::Undo() { FEditor.Restore(*FBefore); }

void TEditStep::Redo() { FEditor.Restore(*FAfter); }

void TEditStep::Free() {
  FBefore.reset();
  FAfter.reset();
}
