#pragma once

#include "forms/FormDialog.h"
#include "ui_AboutForm.h"

// The about box: name, version and authors; closed with its close box.
class TAbout : public TFormDialog, public Ui::TAbout {
  Q_OBJECT

 public:
  TAbout();
};

extern TAbout* About;
