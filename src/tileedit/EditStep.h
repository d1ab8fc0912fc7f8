#pragma once

#include <QUndoCommand>

#include "image/ImagePatch.h"

class TTileEdit;

// One undoable edit of the editor's map: the rectangle it changed, as it was
// before and after. It is pushed once the edit is made, so its first redo
// writes nothing.
class TEditStep : public QUndoCommand {
 public:
  TEditStep(TTileEdit& AEditor, const QString& AText, TImagePatch ABefore, TImagePatch AAfter);

  void undo() override;
  void redo() override;

  // The map pixels the step changed, as their bounding rectangle.
  const TRect& Rect() const { return FBefore.Rect(); }
  // Bytes of pixels the step keeps.
  size_t Bytes() const { return FBefore.Bytes() + FAfter.Bytes(); }

 private:
  TTileEdit& FEditor;
  TImagePatch FBefore, FAfter;
  bool FMade = true;  // the map shows the step already
};
