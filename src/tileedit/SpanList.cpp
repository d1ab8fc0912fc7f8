/*
 * Gathers row spans in the order they come, along with their bounding rectangle and the image size
 * that CheckSize compares against.
 */
#include "tileedit/SpanList.h"

#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/Errors.h"

TSpanList::TSpanList(const TPngImage& AImage) : FWidth(AImage.Width()), FHeight(AImage.Height()) {}

void TSpanList::Add(const TSpan& ASpan) {
  FBounds = Union(FBounds, TRect{ASpan.Left, ASpan.Y, ASpan.Right, ASpan.Y + 1});
  // Only the last span is looked at: [2,5) followed by [5,9) becomes [2,9).
  if (!FSpans.empty() && FSpans.back().Y == ASpan.Y && FSpans.back().Right == ASpan.Left)
    FSpans.back().Right = ASpan.Right;
  else
    FSpans.push_back(ASpan);
}

void TSpanList::CheckSize(const TPngImage& AImage) const {
  if (AImage.Width() != FWidth || AImage.Height() != FHeight) throw ERangeError();
}

void TSpanList::Free() {
  std::vector<TSpan>().swap(FSpans);
  FBounds = TRect{};
}
