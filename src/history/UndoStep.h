#pragma once

#include <QUndoCommand>
#include <cstddef>

// One step of a TUndoHistory. A step is pushed after its change has been
// made, so the push's redo finds it done. Undo and redo never raise: an
// error goes to the error box and the step stays as it is.
class TUndoStep : public QUndoCommand {
 public:
  explicit TUndoStep(const QString& AText);

  // Bytes the step keeps and Release frees, as the heap takes them (with
  // each block's header and rounding): what the history's bound counts.
  // They change only when the step takes another's changes (mergeWith),
  // is undone or redone (a map step then keeps the other map), and when it
  // is released, so the history keeps their sum as it goes.
  virtual size_t Bytes() const = 0;
  // Frees what the step keeps; it can neither undo nor redo any more. The
  // history releases its oldest steps so and never goes below them.
  void Release();
  bool Released() const { return FReleased; }

  void undo() final;
  void redo() final;

 protected:
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void Free() = 0;

 private:
  bool FDone = true;  // the change is in place
  bool FReleased = false;
};
