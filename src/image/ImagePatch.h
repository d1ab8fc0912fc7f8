#pragma once

#include <cstddef>
#include <cstdint>
#include "image/Plane.h"
#include "image/Types.h"

class TPngImage;

// A copy of one rectangle of an image's pixels: the colour plane and, when
// the image has one, the alpha plane. An undo step keeps two of them (before
// and after a change), so it costs its rectangle, never the whole image.
class TImagePatch {
 public:
  // ARect is in the image's pixels, Right and Bottom exclusive; it is clipped
  // to the image, so the patch may be empty.
  TImagePatch(const TPngImage& AImage, const TRect& ARect);

  // Writes the copied pixels back where they came from. The image must still
  // have the size and the alpha plane it had (ERangeError otherwise, with
  // nothing written).
  void Apply(TPngImage& AImage) const;

  // The clipped rectangle the patch holds.
  const TRect& Rect() const { return FRect; }
  // Bytes of pixels held.
  size_t Bytes() const;

 private:
  TRect FRect;
  int32_t FImageWidth, FImageHeight;
  bool FHasAlpha;
  TPlane FColor, FAlpha;  // rows of the rectangle's width, no gaps
};
