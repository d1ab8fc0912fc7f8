#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/Types.h"

class TPngImage;

// A copy of one rectangle of an image's pixels: the colour plane and, when
// the image has one, the alpha plane. An undo step keeps one: the pixels
// its change replaced, which it swaps with the image's on undo and on redo,
// so it costs its rectangle, never the whole image.
class TImagePatch {
 public:
  // ARect is in the image's pixels, Right and Bottom exclusive; it is clipped
  // to the image, so the patch may be empty.
  TImagePatch(const TPngImage& AImage, const TRect& ARect);

  // Exchanges the held pixels with the image's in the rectangle: the patch
  // then holds what the image held there. The image must have the size and
  // the alpha plane it had (ERangeError otherwise, with nothing changed).
  void SwapWith(TPngImage& AImage);

  // The clipped rectangle the patch holds.
  const TRect& Rect() const { return FRect; }
  // Bytes the held pixels take on the heap, the block's header and rounding
  // included (HeapBytes); the patch object itself is its owner's to count.
  size_t Bytes() const;

 private:
  // ERangeError unless AImage has the shape the patch was taken from.
  void CheckShape(const TPngImage& AImage) const;
  size_t Pixels() const;
  size_t PixelBytes() const;
  // AOp(image row, patch row, bytes) for the colour and the alpha row of
  // each row of the rectangle; APixels is the patch's block.
  template <class TImage, class TRowOp>
  void ForEachRow(TImage& AImage, uint8_t* APixels, TRowOp AOp) const;

  TRect FRect;
  int32_t FImageWidth, FImageHeight;
  bool FHasAlpha;
  // The colour rows, then the alpha rows, of the rectangle's width, no gaps:
  // one heap block, so a patch of one pixel costs one block, not four.
  std::unique_ptr<uint8_t[]> FPixels;
};
