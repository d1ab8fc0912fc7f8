#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Spans.h"
#include "image/Types.h"

class TPngImage;

// Row spans of one image, with the size of the image they were taken from,
// so that they are never laid onto an image of another size.
class TSpanList {
 public:
  TSpanList() = default;  // of an image of 0 x 0 pixels
  explicit TSpanList(const TPngImage& AImage);

  // ASpan lies within the image and is not empty. A span that continues the
  // last one on the same row becomes part of it.
  void Add(const TSpan& ASpan);
  const std::vector<TSpan>& Spans() const { return FSpans; }
  bool Empty() const { return FSpans.empty(); }
  // The spans' pixels as one rectangle; empty when there are none.
  const TRect& Bounds() const { return FBounds; }
  // Raises ERangeError unless AImage has the size the spans were taken from.
  void CheckSize(const TPngImage& AImage) const;
  size_t Bytes() const { return FSpans.capacity() * sizeof(TSpan); }
  // Gives back the memory the growing list holds beyond its spans.
  void Compact() { FSpans.shrink_to_fit(); }
  // Drops every span and frees their memory.
  void Free();

 private:
  int32_t FWidth = 0, FHeight = 0;
  std::vector<TSpan> FSpans;
  TRect FBounds;
};
