#pragma once

#include <QString>

#include "forms/MapFileCommands.h"

class QWidget;

// The message boxes of the file commands, owned by AParent while they show:
// the questions of discarding a modified map (Save, Discard or Cancel), of
// a file changed on disk (Replace, Save As or Cancel) and of replacing a
// file (Yes or No), and the notices of a recent map that is gone and of
// lost precision. The file dialogs and the size of a new map are the
// window's to give.
TMapFileCommands::TAsk MapFileQuestions(QWidget* AParent);

// Whether to keep changes before they are lost: AQuestion in a warning box
// owned by AParent with Save (the default), Discard and Cancel (Escape too).
TMapFileCommands::TDiscardAnswer AskSaveChanges(QWidget* AParent, const QString& AQuestion);
