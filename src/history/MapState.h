#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "image/PngImage.h"
#include "image/Types.h"

// Everything that makes a tile map what it is, apart from how it is shown:
// what replacing the map replaces, what a recovery copy keeps.
struct TMapState {
  std::unique_ptr<TPngImage> Map;
  int32_t TileSize = 16;
  int32_t TileCountX = 16;
  int32_t TileCountY = 16;
  TRect Selection;   // map pixels
  QString FileName;  // the file the map was opened from or saved to; empty for none
};
