#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

#include "image/Types.h"

class QPainter;

// The copy of a composition (TMapRenderer) to a view's device pixels, one
// mapping for the whole view whatever part of it is painted: above a scale
// of 1 device pixel x takes composition column Trunc(x / Scale), whose
// pixels the screen repeats; at 1 and below the composition holds one column
// per device pixel, and device pixel x takes column x. Rows alike. Device
// pixels past the composition show a colour of their own.
class TScreenCopy {
 public:
  // Prepares the copy of ADeviceRect (device pixels of the view, from its
  // top-left) from a composition of AComposition pixels at AScale (device
  // pixels per map pixel). ERangeError for a quotient outside the 32-bit range.
  void Map(const QRect& ADeviceRect, long double AScale, const QSize& AComposition);
  // The composition pixels the rectangle shows; empty when none.
  TRect Source() const;
  // Paints the rectangle with APainter, whose coordinates are device pixels:
  // AComposition's pixels, AOutside past them. At a scale of 1 and below the
  // composition is drawn as it is, with no copy of ours. Above it the
  // enlarged pixels are kept: a paint of the same rectangle at the same
  // scale enlarges again only AChanged, the composition pixels changed
  // since the last paint (Compose's result).
  void Draw(QPainter& APainter, const QImage& AComposition, QRgb AOutside, const TRect& AChanged);

 private:
  // FShown := the inside's pixels that show composition pixels in AArea.
  void Enlarge(const QImage& AComposition, const TRect& AArea);

  QRect FTarget;   // device pixels
  QRect FInside;   // the part of FTarget the composition reaches
  bool FEnlarged = false;
  std::vector<int32_t> FColumns, FRows;  // enlarged: the composition index each device column and row of FInside shows
  QImage FShown;   // enlarged: the inside's pixels, kept for the next paint
  QRect FShownTarget;  // the FTarget and scale FShown was made for; empty when none
  long double FShownScale = 0;
  long double FScale = 0;
};
