#pragma once

#include <QString>
#include <cstdint>

#include "forms/CheckedDialog.h"
#include "ui_GridSettings.h"

// The dialog of Map › Tile Grid…: the tile size the map is to be divided
// into, from 1 to its smaller side.
class TTileGridSettings : public TCheckedDialog, public Ui::TTileGridSettings {
  Q_OBJECT

 public:
  TTileGridSettings();

  // Shows ATileSize (at least 1) for a map of AWidth x AHeight pixels, so
  // that the sizes allowed are 1 to the smaller of the two.
  void SetMap(int32_t ATileSize, int32_t AWidth, int32_t AHeight);
  QString Refusal() const override;
  int32_t TileSize() const { return TileSizeEdit->value(); }
};
