#pragma once

#include "history/PatchTarget.h"
#include "history/UndoStep.h"
#include "image/Types.h"
#include "render/Checkerboard.h"

// A change of a map's tile grid, with its selection, that leaves every
// pixel: the step keeps the other grid and selection and swaps them with
// the map's on undo and on redo.
class TGridStep : public TUndoStep {
 public:
  // AGridBefore and ASelectionBefore are ATarget's before the change.
  // ATarget outlives the step.
  TGridStep(TPatchTarget& ATarget, const QString& AText, const TTileGrid& AGridBefore, const TRect& ASelectionBefore);

  size_t Bytes() const override { return 0; }

 protected:
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }
  void Free() override {}

 private:
  void Swap();

  TPatchTarget& FTarget;
  TTileGrid FOtherGrid;
  TRect FOtherSelection;
};
