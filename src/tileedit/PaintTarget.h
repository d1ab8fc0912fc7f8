#pragma once

#include "image/PngImage.h"
#include "image/Types.h"

// The map a paint session draws on, as its holder lets it: the pixels, and
// where word of their changes goes so that whatever shows the map follows.
class TPaintTarget {
 public:
  // The map being edited; another image once its holder replaced it.
  virtual TPngImage& PaintedMap() = 0;
  // After the map's pixels in AArea (map pixels) changed.
  virtual void PaintChanged(const TRect& AArea) = 0;

 protected:
  ~TPaintTarget() = default;
};
