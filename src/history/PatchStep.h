#pragma once

#include <optional>

#include "history/PatchTarget.h"
#include "history/UndoStep.h"
#include "image/ImagePatch.h"
#include "image/Types.h"

// A change of pixels in one rectangle of a map (an exchange, the edited
// block written back) and of its selection. The step keeps one patch, the
// rectangle's pixels that the map does not show now, and the other
// selection, and swaps both with the map's on undo and on redo. It keeps
// nothing else of the map.
class TPatchStep : public TUndoStep {
 public:
  // ABefore was taken from ATarget's map just before the change, which wrote
  // nothing outside ABefore.Rect(); ASelectionBefore is the selection undo
  // brings back. ATarget outlives the step.
  TPatchStep(TPatchTarget& ATarget, const QString& AText, TImagePatch ABefore, const TRect& ASelectionBefore);

  size_t Bytes() const override;

 protected:
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }
  void Free() override { FOther.reset(); }

 private:
  void Swap();

  TPatchTarget& FTarget;
  std::optional<TImagePatch> FOther;
  TRect FOtherSelection;
};
