/*
 * Hands the kept pixels of both planes to the session in the same way for undo and redo, as one
 * exchange reverses the other.
 */
#include "tileedit/StrokeStep.h"

#include "tileedit/PaintSession.h"

TStrokeStep::TStrokeStep(TPaintSession& ASession, const QString& AText, TSavedPixels AColour, TSavedPixels AAlpha)
    : TUndoStep(AText), FSession(ASession), FColour(std::move(AColour)), FAlpha(std::move(AAlpha)) {}

void TStrokeStep::Undo() { FSession.ExchangePixels(FColour, FAlpha); }

void TStrokeStep::Redo() { FSession.ExchangePixels(FColour, FAlpha); }

void TStrokeStep::Free() {
  FColour.Free();
  FAlpha.Free();
}
