#include "forms/FormDialog.h"

#include "forms/Main.h"

TFormDialog::TFormDialog(TPosition APosition)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FPosition(APosition) {}

void TFormDialog::showEvent(QShowEvent* AEvent) {
  if (FPosition == poMainFormCenter && Form1)
    move(Form1->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  QDialog::showEvent(AEvent);
}
