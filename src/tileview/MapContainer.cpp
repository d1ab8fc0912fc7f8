/*
 * Takes ownership of a tile set's image and frees it while the destructor's trace object still
 * lives.
 */
#include "tileview/MapContainer.h"

#include <utility>

#include "trace/Trace.h"

TMapContainer::TMapContainer(std::unique_ptr<TPngImage> AMap, int32_t ACountX, int32_t ACountY) {
  TTraceMethod trace(*this, "Create");
  FMap = std::move(AMap);
  FTileCountX = ACountX;
  FTileCountY = ACountY;
}

TMapContainer::~TMapContainer() {
  TTraceMethod trace("TMapContainer.Destroy");
  FMap.reset();
}
