#include "forms/HistoryActions.h"

#include <QAction>
#include <QKeySequence>

#include "history/UndoHistory.h"
#include "rtl/ErrorHandler.h"

namespace {

QList<QKeySequence> RedoKeys() {
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
  for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
    if (!keys.contains(key)) keys.append(key);
  return keys;
}

void Show(QAction& AAction, const QString& AVerb, bool AEnabled, const QString& AStep) {
  AAction.setEnabled(AEnabled);
  AAction.setText(AStep.isEmpty() ? AVerb : AVerb + ' ' + AStep);
}

}  // namespace

void BindHistoryActions(TUndoHistory& AHistory, QAction& AUndo, QAction& ARedo) {
  AUndo.setShortcuts(QKeySequence::Undo);
  ARedo.setShortcuts(RedoKeys());
  const auto show = [&AHistory, &AUndo, &ARedo] {
    Guarded([&] {
      Show(AUndo, "Undo", AHistory.CanUndo(), AHistory.UndoText());
      Show(ARedo, "Redo", AHistory.CanRedo(), AHistory.RedoText());
    });
  };
  show();
  QObject::connect(&AHistory, &TUndoHistory::Changed, &AUndo, show);
}
