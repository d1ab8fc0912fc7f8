#pragma once

#include <QString>
#include <cstdint>

#include "forms/FormDialog.h"
#include "ui_NSettings.h"

// The new-map dialog: the tile size (one of the five offered, or any typed
// from 1 to MaxSide) and the map's columns and rows. Made once and reused,
// so it shows the choice made last. While the fields ask for no map that
// can be made, ErrorLabel says why and Button1 is disabled.
class TNewSettings : public TFormDialog, public Ui::TNewSettings {
  Q_OBJECT

 public:
  static constexpr int32_t MaxSide = 1024;  // of a tile, and tiles across or down

  TNewSettings();

  // Why the fields ask for no map that can be made; empty when they do.
  QString Refusal() const;
  // The fields' numbers; valid while Refusal() is empty.
  int32_t TileSize() const;
  int32_t Columns() const { return ColumnsEdit->value(); }
  int32_t Rows() const { return RowsEdit->value(); }

  void accept() override;

 private:
  void ShowRefusal();
};

extern TNewSettings* NewSettings;
