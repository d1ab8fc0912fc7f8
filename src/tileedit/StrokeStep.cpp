#include "tileedit/StrokeStep.h"

#include "tileedit/TileEdit.h"

TStrokeStep::TStrokeStep(TTileEdit& AEditor, const QString& AText, TSavedPixels AColour, TSavedPixels AAlpha)
    : TUndoStep(AText), FEditor(AEditor), FColour(std::move(AColour)), FAlpha(std::move(AAlpha)) {}

void TStrokeStep::Undo() { FEditor.ExchangePixels(FColour, FAlpha); }

void TStrokeStep::Redo() { FEditor.ExchangePixels(FColour, FAlpha); }

void TStrokeStep::Free() {
  FColour.Free();
  FAlpha.Free();
}
