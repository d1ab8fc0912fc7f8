#pragma once

#include "history/MapHolder.h"
#include "history/MapState.h"
#include "history/UndoStep.h"

// A replacement of a whole map (New, Open): the step keeps the map not
// held, with its tile size, counts, selection and file name, and exchanges
// it with the held one on undo and on redo.
class TMapStep : public TUndoStep {
 public:
  // AReplaced is what AHolder held before the change. AHolder outlives the step.
  TMapStep(TMapHolder& AHolder, const QString& AText, TMapState AReplaced);

  size_t Bytes() const override;

 protected:
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }
  void Free() override;

 private:
  void Exchange();

  TMapHolder& FHolder;
  TMapState FOther;
};
