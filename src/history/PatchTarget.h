#pragma once

#include "image/PngImage.h"
#include "image/Types.h"

// A map that patch steps change in place, as its holder (a view) lets them:
// its pixels and its selection. The holder hears of a step's change through
// Changed, as of any other change of the map's pixels.
class TPatchTarget {
 public:
  // The map the steps write.
  virtual TPngImage& MutableTileMap() = 0;
  // After the map's pixels in AArea (map pixels) changed.
  virtual void Changed(const TRect& AArea) = 0;
  virtual TRect SelectedTile() const = 0;
  virtual void SetSelectedTile(const TRect& ASelection) = 0;

 protected:
  ~TPatchTarget() = default;
};
