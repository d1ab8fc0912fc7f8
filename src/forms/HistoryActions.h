#pragma once

class QAction;
class TUndoHistory;

// Makes AUndo and ARedo show AHistory as it stands, from now on: enabled
// only when the history can take them, named "Undo <step>" and
// "Redo <step>" (plain "Undo" and "Redo" when they cannot), with the
// platform's keys, and for redo Ctrl+Shift+Z and Ctrl+Y wherever the
// platform lacks them. What a trigger does stays the window's. The two
// actions belong to one window and go together; the binding ends with them
// or with the history.
void BindHistoryActions(TUndoHistory& AHistory, QAction& AUndo, QAction& ARedo);
