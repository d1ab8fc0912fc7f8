#pragma once

#include "image/FloodFill.h"
#include "tileedit/SpanList.h"
#include "history/UndoStep.h"

class TPaintSession;

// A fill of a paint session as an undo step. A fill turns pixels of one colour
// into another, on the colour plane only or with one alpha into another,
// so the step keeps no pixels: the spans it filled and the two values.
// Pushed once the fill is done.
class TFillStep : public TUndoStep {
 public:
  TFillStep(TPaintSession& ASession, const QString& AText, TSpanList AFilled, const TFillValue& ABefore,
            const TFillValue& AAfter);

  size_t Bytes() const override { return FFilled.Bytes(); }

 protected:
  void Undo() override;
  void Redo() override;
  void Free() override { FFilled.Free(); }

 private:
  TPaintSession& FSession;
  TSpanList FFilled;
  TFillValue FBefore, FAfter;
};
