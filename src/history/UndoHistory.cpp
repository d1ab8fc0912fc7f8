#include "history/UndoHistory.h"

#include <QSignalBlocker>

TUndoHistory::TUndoHistory(QObject* AOwner) : QObject(AOwner) {
  connect(&FStack, &QUndoStack::indexChanged, this, &TUndoHistory::Changed);
  connect(&FStack, &QUndoStack::cleanChanged, this, &TUndoHistory::Changed);
}

// The stack empties itself when it goes, which is no change to report.
TUndoHistory::~TUndoHistory() { disconnect(&FStack, nullptr, this, nullptr); }

// Only TUndoSteps are pushed, and the stack holds them as non-const objects
// it merely hands out as const.
TUndoStep* TUndoHistory::Step(int AIndex) const {
  return const_cast<TUndoStep*>(static_cast<const TUndoStep*>(FStack.command(AIndex)));
}

void TUndoHistory::SetByteLimit(size_t AValue) {
  FByteLimit = AValue;
  KeepBound();
}

size_t TUndoHistory::BytesFrom(int AIndex) const {
  size_t bytes = 0;
  for (int index = AIndex; index < FStack.count(); ++index) bytes += Step(index)->Bytes();
  return bytes;
}

// The push drops the steps that could be redone, then either merges AStep
// into the top step, which grows by what AStep kept, or puts it on top.
// KeepBound reports the push: the stack's own signals would report the
// state between the push and the clean mark.
void TUndoHistory::Push(std::unique_ptr<TUndoStep> AStep, bool AClean) {
  const int index = FStack.index();
  const size_t dropped = BytesFrom(index), top = index > 0 ? Step(index - 1)->Bytes() : 0;
  {
    const QSignalBlocker quiet(FStack);
    FStack.push(AStep.release());
    if (AClean) FStack.setClean();
  }
  FBytes -= dropped;
  if (FStack.count() > index)
    FBytes += Step(index)->Bytes();
  else
    FBytes = FBytes - top + Step(index - 1)->Bytes();
  KeepBound();
}

// Releases only below the index, so the released steps stay the bottom of
// the stack even when the limit is lowered with steps to redo.
void TUndoHistory::KeepBound() {
  for (; FReleased < FStack.index() && FBytes > FByteLimit; ++FReleased) {
    TUndoStep* step = Step(FReleased);
    FBytes -= step->Bytes();
    step->Release();
  }
  emit Changed();
}

bool TUndoHistory::CanUndo() const { return FStack.canUndo() && !Step(FStack.index() - 1)->Released(); }

void TUndoHistory::Undo() {
  if (CanUndo()) Move(FStack.index() - 1, &QUndoStack::undo);
}

void TUndoHistory::Redo() {
  if (CanRedo()) Move(FStack.index(), &QUndoStack::redo);
}

// The step may keep another number of bytes once undone or redone.
void TUndoHistory::Move(int AIndex, void (QUndoStack::*AMove)()) {
  const TUndoStep* step = Step(AIndex);
  const size_t before = step->Bytes();
  (FStack.*AMove)();
  FBytes = FBytes - before + step->Bytes();
}

QString TUndoHistory::UndoText() const { return CanUndo() ? FStack.undoText() : QString(); }

QString TUndoHistory::RedoText() const { return CanRedo() ? FStack.redoText() : QString(); }

// The stack's own signals would report the clean state in between.
void TUndoHistory::Clear(bool AClean) {
  {
    const QSignalBlocker quiet(FStack);
    FStack.clear();
    if (!AClean) FStack.resetClean();
  }
  FBytes = 0;
  FReleased = 0;
  emit Changed();
}

void TUndoHistory::MarkClean() { FStack.setClean(); }
