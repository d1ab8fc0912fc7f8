#pragma once

#include <memory>

#include "image/ImagePatch.h"
#include "history/UndoStep.h"

class TTileEdit;

// One undoable edit of the editor's map: the rectangle it changed, as it was
// before and after. It is pushed once the edit is made, so its first redo
// writes nothing.
class TEditStep : public TUndoStep {
 public:
  TEditStep(TTileEdit& AEditor, const QString& AText, TImagePatch ABefore, TImagePatch AAfter);

  // The map pixels the step changed, as their bounding rectangle.
  const TRect& Rect() const { return FRect; }
  size_t Bytes() const override;

 protected:
  void Undo() override;
  void Redo() override;
  void Free() override;

 private:
  TTileEdit& FEditor;
  TRect FRect;
  std::unique_ptr<TImagePatch> FBefore, FAfter;  // none once released
};
