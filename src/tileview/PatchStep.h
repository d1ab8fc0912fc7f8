#pragma once

#include <memory>

#include "image/ImagePatch.h"
#include "image/Types.h"
#include "tileview/UndoStep.h"

class TTileView;

// A change of pixels in one rectangle of a view's map (an exchange, the
// edited block written back): the rectangle's pixels before and after, and
// the selection before and after. It keeps nothing else of the map.
class TPatchStep : public TUndoStep {
 public:
  // ABefore was taken from AView's map just before the change, which wrote
  // nothing outside ABefore.Rect(); what is there now and the selection now
  // are the change's result, ASelectionBefore the selection undo brings
  // back. AView outlives the step.
  TPatchStep(TTileView& AView, const QString& AText, TImagePatch ABefore, const TRect& ASelectionBefore);

  size_t Bytes() const override;

 protected:
  void Undo() override;
  void Redo() override;
  void Free() override;

 private:
  TTileView& FView;
  std::unique_ptr<TImagePatch> FBefore, FAfter;
  TRect FSelectionBefore, FSelectionAfter;
};
