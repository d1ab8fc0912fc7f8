#pragma once

#include <cstdint>
#include <memory>

#include "image/PngImage.h"

// One loaded tile set: its image and the tile counts chosen when it was
// loaded. Owns the image; a view shows a copy of it, and the first view to
// show an image without alpha gives it an alpha plane of 255.
class TMapContainer {
 public:
  TMapContainer(std::unique_ptr<TPngImage> AMap, int32_t ACountX, int32_t ACountY);
  ~TMapContainer();
  TMapContainer(const TMapContainer&) = delete;
  TMapContainer& operator=(const TMapContainer&) = delete;

  TPngImage& Map() { return *FMap; }
  const TPngImage& Map() const { return *FMap; }
  int32_t TileCountX() const { return FTileCountX; }
  int32_t TileCountY() const { return FTileCountY; }

  const char* ClassName() const { return "TMapContainer"; }

 private:
  std::unique_ptr<TPngImage> FMap;
  int32_t FTileCountX = 0;
  int32_t FTileCountY = 0;
};
