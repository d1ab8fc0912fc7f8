/*
 * Asks two questions about recovery copies in modal boxes and returns whether the button that acts
 * was the one clicked. Neither function touches a copy: restoring or removing it is left to the
 * caller.
 */
#include "forms/RestoreQuestion.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "forms/Application.h"
#include "history/MapState.h"

bool AskRestore(QWidget* AParent, const TMapState& AMap, const QDateTime& ATime) {
  const QString time = QLocale::system().toString(ATime, QLocale::ShortFormat);
  // Both values go into one arg() call, so that a "%2" within the file name is not taken for the
  // place of the time.
  const QString text =
      AMap.FileName.isEmpty()
          ? QString("A new map was not saved when Brixel last ended. Restore it as it was at %1?").arg(time)
          : QString("The map \"%1\" was not saved when Brixel last ended. Restore it as it was at %2?")
                .arg(QDir::toNativeSeparators(AMap.FileName), time);
  QMessageBox box(QMessageBox::Question, ApplicationTitle, text, QMessageBox::NoButton, AParent);
  QPushButton* restore = box.addButton("Restore", QMessageBox::AcceptRole);
  // Discard has the destructive role, which Qt does not pick as an escape button, so Escape does
  // not answer this box.
  box.addButton(QMessageBox::Discard);
  box.setDefaultButton(restore);
  box.exec();
  return box.clickedButton() == restore;
}

bool AskRemoveDamaged(QWidget* AParent, const QString& ACopy, const QString& AReason) {
  QMessageBox box(QMessageBox::Warning, ApplicationTitle,
                  QString("The recovery copy \"%1\" cannot be restored: %2\n\nRemove it? A copy that is kept is "
                          "offered again at the next start.")
                      .arg(QDir::toNativeSeparators(ACopy), AReason),
                  QMessageBox::NoButton, AParent);
  const QPushButton* remove = box.addButton("Remove", QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton("Keep", QMessageBox::RejectRole);
  box.setDefaultButton(keep);
  box.setEscapeButton(keep);
  box.exec();
  return box.clickedButton() == remove;
}
