#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Spans.h"
#include "tileedit/SpanList.h"

class TPngImage;

// The planes of a TPngImage: colour (3 bytes a pixel) and alpha (1 byte).
enum class TImagePlane : uint8_t { Colour, Alpha };

size_t BytesPerPixel(TImagePlane APlane);
// The row's first byte in the plane; the image must have the plane.
uint8_t* PlaneRow(TPngImage& AImage, TImagePlane APlane, int32_t ARow);
const uint8_t* PlaneRow(const TPngImage& AImage, TImagePlane APlane, int32_t ARow);

// Pixels of one plane of an image, kept as row spans: what an edit changed,
// as the image does not hold it now. Swap exchanges them with the image's,
// so the same bytes serve undo and redo.
class TSavedPixels {
 public:
  // None yet, of AImage's size.
  TSavedPixels(TImagePlane APlane, const TPngImage& AImage);

  // Keeps ASpan's pixels, taken from APixels (the plane's bytes a pixel).
  // Spans come by row, then by column, apart from each other.
  void Append(const TSpan& ASpan, const uint8_t* APixels);
  // Room for ABytes of pixels, so that appending them copies nothing more.
  void Reserve(size_t ABytes) { FPixels.reserve(ABytes); }
  // Keeps ASpans (as Append takes them) with their pixels, which APixels
  // holds one after the other in their order, without copying them; only
  // while none are kept.
  void Adopt(const std::vector<TSpan>& ASpans, std::vector<uint8_t> APixels);
  // Gives back the memory the growing buffers hold beyond their content.
  void Compact();
  // ERangeError unless AImage has the size the pixels were saved from, and
  // the plane when any are kept.
  void CheckFits(const TPngImage& AImage) const;
  // The kept pixels and AImage's at the same places trade places; raises as
  // CheckFits does, before anything is written.
  void Swap(TPngImage& AImage);

  const TSpanList& Spans() const { return FSpans; }
  bool Empty() const { return FSpans.Empty(); }
  // The pixels and the spans that place them.
  size_t Bytes() const { return FPixels.capacity() + FSpans.Bytes(); }
  // Drops everything kept.
  void Free();

 private:
  TImagePlane FPlane;
  TSpanList FSpans;
  std::vector<uint8_t> FPixels;  // the spans' pixels, one after the other in their order
};
