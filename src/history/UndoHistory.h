#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <memory>

#include "history/UndoStep.h"

// An undo history, a document's or the paint editor's: a QUndoStack of
// TUndoSteps bounded by the bytes its steps keep rather than by their
// number. The stack is changed only through the operations here.
//
// QUndoStack can neither bound bytes nor drop its oldest commands once it
// holds any (setUndoLimit works on an empty stack only). So the bound is
// kept by releasing steps instead: after each push, while the steps keep
// more bytes than the limit, the oldest one still holding data frees it.
// Released steps stay on the stack as a floor: a push is the only release,
// and it leaves every step below the index, so the released ones are always
// the bottom of the stack and Undo stops above them. The steps above undo
// and redo exactly as before.
//
// The byte total is kept as steps are pushed, merged, released and dropped,
// never summed again, so a push costs the same after a million steps or
// stamps as after none.
class TUndoHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t DefaultByteLimit = size_t{512} << 20;

  explicit TUndoHistory(QObject* AOwner);
  ~TUndoHistory() override;

  // Read-only, for tests and tools that look at the steps.
  const QUndoStack& Stack() const { return FStack; }

  // Releases the oldest steps at once when they keep more than AValue.
  void SetByteLimit(size_t AValue);
  // Bytes the steps keep.
  size_t Bytes() const { return FBytes; }

  // Adds AStep, whose change has been made, dropping the steps that could
  // be redone, then keeps the bound. One Changed follows.
  void Push(std::unique_ptr<TUndoStep> AStep) { Push(std::move(AStep), false); }
  // Push, and the state after AStep is the clean one.
  void PushClean(std::unique_ptr<TUndoStep> AStep) { Push(std::move(AStep), true); }
  bool CanUndo() const;
  bool CanRedo() const { return FStack.canRedo(); }
  // The text of the step Undo (Redo) would take; empty when it cannot.
  QString UndoText() const;
  QString RedoText() const;
  // Each does nothing when it cannot.
  void Undo();
  void Redo();

  // Drops every step. The state now is the clean one, or with AClean false
  // no state is clean any more, not even this one. One Changed follows.
  void Clear(bool AClean = true);
  // The state now is the one its file holds.
  void MarkClean();
  bool IsClean() const { return FStack.isClean(); }

 signals:
  // After anything that can change CanUndo, CanRedo, the texts or the clean state.
  void Changed();

 private:
  void Push(std::unique_ptr<TUndoStep> AStep, bool AClean);
  // The step at AIndex, which this history pushed.
  TUndoStep* Step(int AIndex) const;
  // Undoes or redoes (AMove) the step at AIndex.
  void Move(int AIndex, void (QUndoStack::*AMove)());
  // Bytes of the steps from AIndex to the top.
  size_t BytesFrom(int AIndex) const;
  void KeepBound();

  QUndoStack FStack;
  size_t FByteLimit = DefaultByteLimit;
  size_t FBytes = 0;  // the sum of the steps' Bytes()
  int FReleased = 0;  // the steps at the bottom that are released
};
