/*
 * Ties the error label, the OK button and accept to Refusal, which each concrete dialog supplies.
 */
#include "forms/CheckedDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "rtl/ErrorHandler.h"

void TCheckedDialog::accept() {
  if (Refusal().isEmpty()) TFormDialog::accept();
}

void TCheckedDialog::ShowRefusalIn(QLabel& AErrorLabel, QAbstractButton& AOk) {
  // Both pointers must be set before a watched box changes, as ShowRefusal uses them unchecked.
  FErrorLabel = &AErrorLabel;
  FOk = &AOk;
  ShowRefusal();
}

// The box reports only text it accepts; its edit reports every change.
void TCheckedDialog::Watch(QSpinBox& ABox) {
  connect(ABox.findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { Guarded([this] { ShowRefusal(); }); });
}

void TCheckedDialog::ShowRefusal() {
  const QString refusal = Refusal();
  FErrorLabel->setText(refusal);
  FOk->setEnabled(refusal.isEmpty());
}
