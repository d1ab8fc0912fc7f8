#pragma once

#include <cstdint>
#include <list>

#include "history/PatchTarget.h"
#include "history/UndoStep.h"
#include "image/ImagePatch.h"
#include "image/Types.h"

// A change of pixels in rectangles of a map (an exchange, the stamps of one
// drag, the edited block written back) and of its selection. The step keeps
// a patch a rectangle, the pixels that the map does not show now, and swaps
// them with the map's on undo and on redo; undo brings back the selection
// from before the change, redo the one the change left. It keeps nothing
// else of the map.
//
// The steps of one stroke (a drag that changes the map as it goes) share its
// number: pushed one after the other, each merges into the one before, so
// that the stroke is one step.
class TPatchStep : public TUndoStep {
 public:
  // ABefore was taken from ATarget's map just before the change, which wrote
  // nothing outside ABefore.Rect(); ASelectionBefore is the selection undo
  // brings back, ATarget's selection now the one redo brings back. AStroke
  // numbers the stroke the change belongs to; 0 for none. ATarget outlives
  // the step.
  TPatchStep(TPatchTarget& ATarget, const QString& AText, TImagePatch ABefore, const TRect& ASelectionBefore,
             uint64_t AStroke = 0);

  size_t Bytes() const override { return FBytes; }
  int id() const override;
  // Takes AOther's patches and the selection it left, when it is the next
  // change of this one's stroke.
  bool mergeWith(const QUndoCommand* AOther) override;

 protected:
  // The patches may overlap: undo swaps them back last first.
  void Undo() override;
  void Redo() override;
  void Free() override;

 private:
  void Swap(TImagePatch& APatch);

  TPatchTarget& FTarget;
  // In the order of their changes. A merge relinks the other step's nodes,
  // so a stamp costs the same however long its stroke is.
  std::list<TImagePatch> FPatches;
  TRect FSelectionBefore, FSelectionAfter;
  uint64_t FStroke;
  size_t FBytes;  // of the patches and their nodes
};
