#pragma once

#include "forms/FormDialog.h"
#include "ui_NSettings.h"

// The new-map dialog: the tile size of a blank map of 16 x 16 tiles. Made once
// and reused, so it shows the choice made last.
class TNewSettings : public TFormDialog, public Ui::TNewSettings {
  Q_OBJECT

 public:
  TNewSettings();
};

extern TNewSettings* NewSettings;
