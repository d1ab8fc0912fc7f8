/*
 * Repaints the filled spans through the session, with the value from before the fill to undo and
 * the one after to redo.
 */
#include "tileedit/FillStep.h"

#include "tileedit/PaintSession.h"

TFillStep::TFillStep(TPaintSession& ASession, const QString& AText, TSpanList AFilled, const TFillValue& ABefore,
                     const TFillValue& AAfter)
    : TUndoStep(AText), FSession(ASession), FFilled(std::move(AFilled)), FBefore(ABefore), FAfter(AAfter) {
  FFilled.Compact();
}

void TFillStep::Undo() { FSession.PaintSpans(FFilled, FBefore); }

void TFillStep::Redo() { FSession.PaintSpans(FFilled, FAfter); }
