/*
 * Builds the modal message boxes behind the file commands' questions and turns the button pressed
 * into the answer the commands act on. MapFileQuestions binds the parent widget into one lambda
 * per question, and the functions above it word the text and run the box. ChooseOpenFile,
 * ChooseSaveFile and NewMapSize are left empty here and have to be set before a command calls
 * them, as calling an empty std::function throws.
 */
#include "forms/MapFileQuestions.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "forms/PrecisionNotice.h"

using TDiscardAnswer = TMapFileCommands::TDiscardAnswer;

TDiscardAnswer AskSaveChanges(QWidget* AParent, const QString& AQuestion) {
  QMessageBox box(QMessageBox::Warning, "Brixel", AQuestion, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  AParent);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return TDiscardAnswer::Save;
    case QMessageBox::Discard:
      return TDiscardAnswer::Discard;
    // Escape and closing the box end here as well, so that changes are lost only by pressing
    // Discard.
    default:
      return TDiscardAnswer::Cancel;
  }
}

namespace {

using TChangedAnswer = TMapFileCommands::TChangedAnswer;

TDiscardAnswer AskDiscard(QWidget* AParent, const QString& AFile) {
  const QString map = AFile.isEmpty() ? QString("the new tile map") : QDir::toNativeSeparators(AFile);
  return AskSaveChanges(AParent, QString("Save the changes to %1?").arg(map));
}

TChangedAnswer AskChangedOnDisk(QWidget* AParent, const QString& AFile) {
  QMessageBox box(QMessageBox::Warning, "Save",
                  QString("%1 was changed by another program since you opened it. Replace it?")
                      .arg(QDir::toNativeSeparators(AFile)),
                  QMessageBox::Cancel, AParent);
  const QPushButton* replace = box.addButton("Replace", QMessageBox::AcceptRole);
  const QPushButton* saveAs = box.addButton("Save As…", QMessageBox::ActionRole);
  // Enter and Escape both cancel: writing over the other program's work takes a deliberate press
  // of Replace.
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  // exec()'s result does not identify a button added by its text, so the answer is found by
  // comparing pointers.
  if (box.clickedButton() == saveAs) return TChangedAnswer::SaveAs;
  return box.clickedButton() == replace ? TChangedAnswer::Replace : TChangedAnswer::Cancel;
}

bool ConfirmReplace(QWidget* AParent, const QString& AFile) {
  QMessageBox box(QMessageBox::Question, "Save As",
                  QString("%1 already exists.\nReplace it?").arg(QDir::toNativeSeparators(AFile)),
                  QMessageBox::Yes | QMessageBox::No, AParent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void TellMissing(QWidget* AParent, const QString& AFile) {
  QMessageBox box(QMessageBox::Warning, "Open Recent",
                  QString("%1 is no longer there; it is removed from the recent maps.").arg(QDir::toNativeSeparators(AFile)),
                  QMessageBox::Ok, AParent);
  box.exec();
}

}  // namespace

TMapFileCommands::TAsk MapFileQuestions(QWidget* AParent) {
  TMapFileCommands::TAsk ask;
  // The lambdas hold the bare pointer, so AParent must stay alive for as long as the returned
  // functions may be called.
  ask.Discard = [AParent](const QString& AFile) { return AskDiscard(AParent, AFile); };
  ask.ChangedOnDisk = [AParent](const QString& AFile) { return AskChangedOnDisk(AParent, AFile); };
  ask.ConfirmReplace = [AParent](const QString& AFile) { return ConfirmReplace(AParent, AFile); };
  ask.TellMissing = [AParent](const QString& AFile) { TellMissing(AParent, AFile); };
  ask.TellLostPrecision = [AParent](const QString& AFile) { TellLostPrecision(AParent, AFile); };
  return ask;
}
