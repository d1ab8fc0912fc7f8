/*
 * Bounds the tile size by the map and words the refusal from that same bound, so message and limit
 * agree.
 */
#include "forms/GridSettings.h"

#include <algorithm>

TTileGridSettings::TTileGridSettings() : TCheckedDialog(poMainFormCenter) {
  setupUi(this);
  Watch(*TileSizeEdit);
  ShowRefusalIn(*ErrorLabel, *Button1);
}

void TTileGridSettings::SetMap(int32_t ATileSize, int32_t AWidth, int32_t AHeight) {
  TileSizeEdit->setRange(1, std::max(1, std::min(AWidth, AHeight)));
  // Set after the range, which clamps it: 40 on a 48 x 32 map shows 32.
  TileSizeEdit->setValue(std::max(1, ATileSize));
  ShowRefusal();
}

QString TTileGridSettings::Refusal() const {
  if (TileSizeEdit->hasAcceptableInput()) return QString();
  return QString("Tile size: a whole number from 1 to %1").arg(TileSizeEdit->maximum());
}
