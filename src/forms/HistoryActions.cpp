/*
 * Sets the keys of both actions once, then copies the history's state into their enabled flag and
 * text, at once and again on each Changed signal.
 */
#include "forms/HistoryActions.h"

#include <QAction>
#include <QKeySequence>

#include "forms/StandardKeys.h"
#include "history/UndoHistory.h"
#include "rtl/ErrorHandler.h"

namespace {

void Show(QAction& AAction, const QString& AVerb, bool AEnabled, const QString& AStep) {
  AAction.setEnabled(AEnabled);
  AAction.setText(AStep.isEmpty() ? AVerb : AVerb + ' ' + AStep);
}

}  // namespace

void BindHistoryActions(TUndoHistory& AHistory, QAction& AUndo, QAction& ARedo) {
  AUndo.setShortcuts(QKeySequence::Undo);
  ARedo.setShortcuts(StandardKeys(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                        QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  const auto show = [&AHistory, &AUndo, &ARedo] {
    Guarded([&] {
      Show(AUndo, "Undo", AHistory.CanUndo(), AHistory.UndoText());
      Show(ARedo, "Redo", AHistory.CanRedo(), AHistory.RedoText());
    });
  };
  // Changed tells only of later changes, so the present state is shown here first.
  show();
  // AUndo as context ends the connection with it; ARedo is captured by reference and must live as
  // long.
  QObject::connect(&AHistory, &TUndoHistory::Changed, &AUndo, show);
}
