#include "forms/FileDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The one file accepted in ADialog, which chooses one. The dialog reads a
// name with a double quote as a list of quoted names and gives the first:
// such a name is taken as typed, in the dialog's folder.
QString ChosenFile(const QFileDialog& ADialog) {
  const auto* typed = ADialog.findChild<const QLineEdit*>("fileNameEdit");
  if (!typed || !typed->text().contains('"')) return ADialog.selectedFiles().front();
  return ADialog.directory().absoluteFilePath(typed->text());
}

}  // namespace

QFileDialog* MakeFileDialog(QWidget* AOwner, const char* AName, const char* ATitle, QFileDialog::AcceptMode AMode) {
  auto* dialog = new QFileDialog(AOwner, ATitle);
  dialog->setObjectName(AName);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(AMode);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter("PNG-Picture (*.png)");
  // A name confirmed with Enter closes the dialog but not the completer's
  // list, a window of its own, which would stay over the main window.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
    for (const QCompleter* completer : dialog->findChildren<QCompleter*>())
      if (completer->popup()) completer->popup()->hide();
  });
  return dialog;
}

std::optional<QString> ChooseFileIn(QFileDialog& ADialog, TUserSettings::TFolder AFolder) {
  const QString folder = TUserSettings().LastFolder(AFolder);
  if (!folder.isEmpty() && QDir(folder).exists()) ADialog.setDirectory(folder);
  if (ADialog.exec() != QDialog::Accepted || ADialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = ChosenFile(ADialog);
  ADialog.selectFile(file);
  TUserSettings().SetLastFolder(AFolder, QFileInfo(file).absolutePath());
  return file;
}
