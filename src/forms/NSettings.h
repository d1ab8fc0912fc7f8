#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "forms/CheckedDialog.h"
#include "forms/UserSettings.h"
#include "ui_NSettings.h"

// The new-map dialog: the tile size (one of the five offered, or any typed
// from 1 to MaxSide) and the map's columns and rows. Made once and reused,
// so it shows the choice made last.
class TNewSettings : public TCheckedDialog, public Ui::TNewSettings {
  Q_OBJECT

 public:
  static constexpr int32_t MaxSide = 1024;  // of a tile, and tiles across or down

  TNewSettings();

  QString Refusal() const override;
  // Why ASize makes no map, as Refusal words it for the fields; empty when
  // it makes one. A size kept from an earlier run is offered only then.
  static QString SizeRefusal(const TUserSettings::TNewMapSize& ASize);
  // The fields' numbers; valid while Refusal() is empty.
  int32_t TileSize() const;
  int32_t Columns() const { return ColumnsEdit->value(); }
  int32_t Rows() const { return RowsEdit->value(); }
  TUserSettings::TNewMapSize Size() const { return {TileSize(), Columns(), Rows()}; }
  // The fields := ASize, as the next showing offers it.
  void SetSize(const TUserSettings::TNewMapSize& ASize);
  // Shown modally: the size accepted; none when cancelled.
  std::optional<TUserSettings::TNewMapSize> AskSize();
};

extern TNewSettings* NewSettings;
