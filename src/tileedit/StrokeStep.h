#pragma once

#include "tileedit/SavedPixels.h"
#include "history/UndoStep.h"

class TPaintSession;

// A stroke of a paint session (pen, eraser, alpha pen; the tool may change within
// it) as an undo step. It keeps the pixels it changed, each plane apart, in
// the version the map does not show: from before while the stroke is done,
// from after once it is undone. Undo and redo trade them with the map's. It
// is pushed once the stroke is drawn, so its first redo writes nothing.
class TStrokeStep : public TUndoStep {
 public:
  TStrokeStep(TPaintSession& ASession, const QString& AText, TSavedPixels AColour, TSavedPixels AAlpha);

  size_t Bytes() const override { return FColour.Bytes() + FAlpha.Bytes(); }
  // The pixels of each plane the stroke changed.
  const TSpanList& ColourSpans() const { return FColour.Spans(); }
  const TSpanList& AlphaSpans() const { return FAlpha.Spans(); }

 protected:
  void Undo() override;
  void Redo() override;
  void Free() override;

 private:
  TPaintSession& FSession;
  TSavedPixels FColour, FAlpha;
};
