#include "tileedit/FillStep.h"

#include "tileedit/TileEdit.h"

TFillStep::TFillStep(TTileEdit& AEditor, const QString& AText, TSpanList AFilled, TColor ABefore, TColor AAfter)
    : TUndoStep(AText), FEditor(AEditor), FFilled(std::move(AFilled)), FBefore(ABefore), FAfter(AAfter) {
  FFilled.Compact();
}

void TFillStep::Undo() { FEditor.PaintSpans(FFilled, FBefore); }

void TFillStep::Redo() { FEditor.PaintSpans(FFilled, FAfter); }
