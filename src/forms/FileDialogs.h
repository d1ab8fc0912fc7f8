#pragma once

#include <QFileDialog>
#include <QString>
#include <optional>

#include "forms/UserSettings.h"

class QWidget;

// A PNG file dialog of Qt's own (not the platform's), so that it is an
// object to tests and tools, named AName, owned by AOwner. The name typed
// need not be that of an existing file.
QFileDialog* MakeFileDialog(QWidget* AOwner, const char* AName, const char* ATitle, QFileDialog::AcceptMode AMode);

// Runs ADialog modally and gives the file chosen, which it starts from next
// time; none when cancelled. The dialog opens in the folder of the file last
// chosen for AFolder's command, in this run or an earlier one (kept in the
// user's settings): commands that share a dialog keep a folder each.
std::optional<QString> ChooseFileIn(QFileDialog& ADialog, TUserSettings::TFolder AFolder);
