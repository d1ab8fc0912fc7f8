#pragma once

#include <QString>

#include "forms/FormDialog.h"

class QAbstractButton;
class QLabel;
class QSpinBox;

// A dialog whose fields may hold numbers it cannot take: while they do, its
// error label says why and its OK button is disabled, and an accept (Return
// in a field) keeps it open with the user's text.
class TCheckedDialog : public TFormDialog {
  Q_OBJECT

 public:
  using TFormDialog::TFormDialog;

  // Why the fields hold nothing the dialog can take; empty when they do.
  virtual QString Refusal() const = 0;
  void accept() override;

 protected:
  // After setupUi: AErrorLabel and AOk show the fields' state from now on.
  void ShowRefusalIn(QLabel& AErrorLabel, QAbstractButton& AOk);
  // Shows the state after any change of ABox's text, also one it does not accept.
  void Watch(QSpinBox& ABox);
  void ShowRefusal();

 private:
  QLabel* FErrorLabel = nullptr;
  QAbstractButton* FOk = nullptr;
};
