#pragma once

#include "image/PngImage.h"
#include "image/Types.h"
#include "image/TileGrid.h"

// A map that patch and grid steps change in place, as its holder (a view)
// lets them: its pixels, its selection, its tile grid. The holder hears of a step's change through
// Changed, as of any other change of the map's pixels.
class TPatchTarget {
 public:
  // The map the steps write.
  virtual TPngImage& MutableTileMap() = 0;
  // After the map's pixels in AArea (map pixels) changed.
  virtual void Changed(const TRect& AArea) = 0;
  virtual TRect SelectedTile() const = 0;
  virtual void SetSelectedTile(const TRect& ASelection) = 0;
  virtual TTileGrid Grid() const = 0;
  // The tile size and counts := AGrid's; no pixel changes.
  virtual void SetGrid(const TTileGrid& AGrid) = 0;

 protected:
  ~TPatchTarget() = default;
};
