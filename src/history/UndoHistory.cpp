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

size_t TUndoHistory::Bytes() const {
  size_t bytes = 0;
  for (int index = 0; index < FStack.count(); ++index) bytes += Step(index)->Bytes();
  return bytes;
}

// KeepBound reports the push: the stack's own signals would report the
// state between the push and the clean mark.
void TUndoHistory::Push(std::unique_ptr<TUndoStep> AStep, bool AClean) {
  {
    const QSignalBlocker quiet(FStack);
    FStack.push(AStep.release());
    if (AClean) FStack.setClean();
  }
  KeepBound();
}

// Releases only below the index, so the released steps stay the bottom of
// the stack even when the limit is lowered with steps to redo.
void TUndoHistory::KeepBound() {
  size_t bytes = Bytes();
  for (int index = 0; index < FStack.index() && bytes > FByteLimit; ++index) {
    TUndoStep* step = Step(index);
    if (step->Released()) continue;
    bytes -= step->Bytes();
    step->Release();
  }
  emit Changed();
}

bool TUndoHistory::CanUndo() const { return FStack.canUndo() && !Step(FStack.index() - 1)->Released(); }

void TUndoHistory::Undo() {
  if (CanUndo()) FStack.undo();
}

void TUndoHistory::Redo() {
  if (CanRedo()) FStack.redo();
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
  emit Changed();
}

void TUndoHistory::MarkClean() { FStack.setClean(); }
