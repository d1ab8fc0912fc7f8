/*
 * Undoes and redoes a pixel change by handing the view the stored patch and selection of one side.
 */
#include "tileview/PatchStep.h"

#include "tileview/TileView.h"

// FAfter reads its rectangle from FBefore, not from ABefore, which is moved from by then; the
// header must therefore declare FBefore first.
TPatchStep::TPatchStep(TTileView& AView, const QString& AText, TImagePatch ABefore, const TRect& ASelectionBefore)
    : TUndoStep(AText),
      FView(AView),
      FBefore(std::make_unique<TImagePatch>(std::move(ABefore))),
      FAfter(std::make_unique<TImagePatch>(AView.TileMap(), FBefore->Rect())),
      FSelectionBefore(ASelectionBefore),
      FSelectionAfter(AView.SelectedTile()) {}

size_t TPatchStep::Bytes() const { return FBefore ? FBefore->Bytes() + FAfter->Bytes() : 0; }

void TPatchStep::Undo() { FView.RestorePatch(*FBefore, FSelectionBefore); }

void TPatchStep::Redo() { FView.RestorePatch(*FAfter, FSelectionAfter); }

void TPatchStep::Free() {
  FBefore.reset();
  FAfter.reset();
}
