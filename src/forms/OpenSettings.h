#pragma once

#include "forms/FormDialog.h"
#include "ui_OpenSettings.h"

// The tile-count dialog of the Load command: columns and rows of a tile set.
// Load puts both boxes back to "16" each time before it shows the dialog.
class TOpenForm : public TFormDialog, public Ui::TOpenForm {
  Q_OBJECT

 public:
  TOpenForm();
};

extern TOpenForm* OpenForm;
