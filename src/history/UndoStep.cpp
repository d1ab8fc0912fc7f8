/*
 * Lets undo and redo alternate: FDone flips only when Guarded reports success, so a failed step
 * can be tried again.
 */
#include "history/UndoStep.h"

#include "rtl/ErrorHandler.h"

TUndoStep::TUndoStep(const QString& AText) { setText(AText); }

void TUndoStep::Release() {
  Free();
  FReleased = true;
}

void TUndoStep::undo() {
  if (FReleased || !FDone) return;
  if (Guarded([this] { Undo(); })) FDone = false;
}

void TUndoStep::redo() {
  if (FReleased || FDone) return;
  if (Guarded([this] { Redo(); })) FDone = true;
}
