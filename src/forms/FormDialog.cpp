/*
 * Builds a parentless dialog and, when it is of the centring kind, moves it before the base class
 * handles the show event.
 */
#include "forms/FormDialog.h"

TFormDialog::TFormDialog(TPosition APosition)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FPosition(APosition) {}

void TFormDialog::showEvent(QShowEvent* AEvent) {
  if (FPosition == poMainFormCenter && FMainForm)
    move(FMainForm->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  QDialog::showEvent(AEvent);
}
