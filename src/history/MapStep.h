#pragma once

#include "history/MapHolder.h"
#include "history/MapState.h"
#include "history/UndoStep.h"

// A replacement of a whole map (New, Open): the step keeps the map not
// held, with its tile size, counts and file name, and exchanges it with the
// held one on undo and on redo. Undo brings back the selection from before
// the change, redo the one the change left.
class TMapStep : public TUndoStep {
 public:
  // AReplaced is what AHolder held before the change; ASelectionAfter the
  // selection the change left. AHolder outlives the step.
  TMapStep(TMapHolder& AHolder, const QString& AText, TMapState AReplaced, const TRect& ASelectionAfter);

  size_t Bytes() const override;

 protected:
  void Undo() override { Exchange(FSelectionBefore); }
  void Redo() override { Exchange(FSelectionAfter); }
  void Free() override;

 private:
  // The map not held comes back with ASelection.
  void Exchange(const TRect& ASelection);

  TMapHolder& FHolder;
  TMapState FOther;
  TRect FSelectionBefore, FSelectionAfter;
};
