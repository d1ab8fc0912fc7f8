#pragma once

#include <QDialog>

// A window of the program shown modally: its title bar carries the close box
// alone. A dialog centred on the main window goes there each time it shows;
// otherwise the system places it as any new window.
class TFormDialog : public QDialog {
  Q_OBJECT

 public:
  enum TPosition { poDefault, poMainFormCenter };
  explicit TFormDialog(TPosition APosition);

  // The window a dialog of poMainFormCenter centres on; none leaves it
  // where the system places it.
  void SetMainForm(const QWidget* AMainForm) { FMainForm = AMainForm; }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  TPosition FPosition;
  const QWidget* FMainForm = nullptr;
};
