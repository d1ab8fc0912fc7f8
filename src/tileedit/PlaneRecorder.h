#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/HugePages.h"
#include "image/Spans.h"
#include "tileedit/SavedPixels.h"

class TPngImage;

// Saves the pixels of one plane of an image as an edit is about to write
// them, each once, before its first write, so that nothing is copied that
// the edit does not reach. Take then keeps those the edit really changed.
//
// The rows already saved are looked up in an index as tall as the image,
// kept between edits: saving a span costs its pixels and the few saved
// intervals of its row.
class TPlaneRecorder {
 public:
  explicit TPlaneRecorder(TImagePlane APlane) : FPlane(APlane) {}

  // The pixels of ASpan (within AImage) not saved since the last Take, as
  // AImage holds them now. An image of another size than the one saved from
  // so far replaced it: what was saved of that is dropped.
  void Save(const TPngImage& AImage, const TSpan& ASpan);
  // Room for APixels more pixels to be saved, so that saving them copies
  // nothing saved before.
  void Reserve(size_t APixels) {
    FBytes.reserve(FBytes.size() + APixels * BytesPerPixel(FPlane));
    WithHugePages(FBytes.data(), FBytes.capacity());
  }
  // The saved pixels that AImage, the image saved from, now holds
  // otherwise, as they were before; none when AImage is of another size.
  // The recorder starts afresh.
  TSavedPixels Take(const TPngImage& AImage);
  // Writes every pixel saved since the last Take back into AImage, the image
  // saved from, and keeps them saved: what the edit wrote so far is undone.
  void Restore(TPngImage& AImage) const;
  // Drops what was saved.
  void Clear();

 private:
  // Columns Left <= x < Right of one row.
  struct TInterval {
    int32_t Left, Right;
  };
  // Pixels saved at once: their span and where their bytes start in FBytes.
  struct TPiece {
    TSpan Span;
    size_t Start;
  };

  void SavePiece(const TPngImage& AImage, int32_t ARow, int32_t ALeft, int32_t ARight);
  // Whether the pieces, sorted, still lie in FBytes in their order and every
  // pixel of them differs from AImage's: then FBytes is kept as it is.
  bool AllChangedInOrder(const TPngImage& AImage) const;
  // Appends to AKept the runs of APiece's pixels that differ from AImage's.
  void KeepChanged(const TPngImage& AImage, const TPiece& APiece, TSavedPixels& AKept) const;

  const TImagePlane FPlane;
  int32_t FWidth = 0, FHeight = 0;  // of the image saved from
  std::vector<std::vector<TInterval>> FSaved;  // by row: sorted, apart, not touching
  std::vector<TPiece> FPieces;  // in the order saved
  std::vector<uint8_t> FBytes;
};
