#include "forms/FileDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>

#include "forms/FormsTesting.h"

namespace {

using TFolder = TUserSettings::TFolder;

// The commands share one dialog, as Load and Open share FileOpenDialog.
class FileDialogs : public testing::Test {
 protected:
  QString Folder(const QString& AName) const {
    QDir(Files.path()).mkpath(AName);
    return Files.filePath(AName);
  }
  // The dialog run for ACommand, answered by AAnswer.
  std::optional<QString> Choose(TFolder ACommand, TModalAnswers::TAnswer AAnswer) {
    TModalAnswers answers;
    answers.Then(std::move(AAnswer));
    return ChooseFileIn(Dialog, ACommand);
  }

  TSettingsFolder Settings;
  QTemporaryDir Files;
  QWidget Owner;
  QFileDialog& Dialog = *MakeFileDialog(&Owner, "Dialog", "Open", QFileDialog::AcceptOpen);
};

// Each command's dialog opens in the folder of its own last choice, what
// the others chose since notwithstanding; a cancel gives no file and keeps
// the folder.
TEST_F(FileDialogs, EachCommandStartsInTheFolderOfItsOwnLastChoice) {
  const std::pair<TFolder, QString> choices[] = {
      {TFolder::Load, "sheets"}, {TFolder::Open, "maps"}, {TFolder::Save, "out"}};
  for (const auto& [command, folder] : choices) {
    const QString file = Folder(folder) + "/chosen.png";
    EXPECT_EQ(Choose(command, ChooseFile(file)), file);
  }
  for (int round = 0; round < 2; ++round)
    for (const auto& [command, folder] : choices) {
      QString startedIn;
      EXPECT_EQ(Choose(command,
                       [&](QWidget&) {
                         startedIn = Dialog.directory().absolutePath();
                         Dialog.reject();
                       }),
                std::nullopt);
      EXPECT_EQ(startedIn, Folder(folder));
    }
}

}  // namespace
