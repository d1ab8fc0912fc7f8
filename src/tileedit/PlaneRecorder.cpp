/*
 * Copies a plane's old bytes just before an edit overwrites them, and afterwards cuts them down to
 * the runs that really changed. Save looks the row up in FSaved and has SavePiece append only the
 * uncovered gaps to FPieces and FBytes. Take compares those bytes with the image, hands them on
 * whole or run by run, and clears the recorder; Restore copies them back and leaves the recording
 * as it is. Save has to run before the pixels are written, or the new values are kept as the old
 * ones.
 */
#include "tileedit/PlaneRecorder.h"

#include <algorithm>
#include <cstring>

#include "image/PngImage.h"

namespace {

// Whether the pixels of ABytesPerPixel (1 or 3) at A and B differ, compared
// in place: a call of memcmp a pixel costs more than the pixel.
inline bool PixelDiffers(const uint8_t* A, const uint8_t* B, size_t ABytesPerPixel) {
  return ABytesPerPixel == 1 ? *A != *B : (A[0] != B[0]) | (A[1] != B[1]) | (A[2] != B[2]);
}

}  // namespace

void TPlaneRecorder::Save(const TPngImage& AImage, const TSpan& ASpan) {
  if (AImage.Width() != FWidth || AImage.Height() != FHeight) {
    Clear();
    FWidth = AImage.Width();
    FHeight = AImage.Height();
    // Grows only: a lower image leaves the extra rows unused and empty, since Clear has just
    // emptied each row that had pieces.
    if (FSaved.size() < size_t(FHeight)) FSaved.resize(size_t(FHeight));
  }
  // The intervals that overlap or touch ASpan give way to one covering them
  // all; only the gaps between them are new.
  std::vector<TInterval>& saved = FSaved[size_t(ASpan.Y)];
  // Right == ASpan.Left counts too, so touching intervals merge. With [2,5) and [8,10) saved, a
  // span [4,9) saves only the gap [5,8) and leaves the single interval [2,10).
  const auto first = std::find_if(saved.begin(), saved.end(),
                                  [&](const TInterval& AInterval) { return AInterval.Right >= ASpan.Left; });
  auto last = first;
  TInterval merged{ASpan.Left, ASpan.Right};
  int32_t x = ASpan.Left;  // the pixels before x are saved
  for (; last != saved.end() && last->Left <= ASpan.Right; ++last) {
    if (last->Left > x) SavePiece(AImage, ASpan.Y, x, last->Left);
    x = std::max(x, last->Right);
    merged = TInterval{std::min(merged.Left, last->Left), std::max(merged.Right, last->Right)};
  }
  if (x < ASpan.Right) SavePiece(AImage, ASpan.Y, x, ASpan.Right);
  // Nothing overlapped or touched, so first is the place that keeps the row sorted.
  if (first == last) {
    saved.insert(first, merged);
  } else {
    *first = merged;
    saved.erase(first + 1, last);
  }
}

void TPlaneRecorder::SavePiece(const TPngImage& AImage, int32_t ARow, int32_t ALeft, int32_t ARight) {
  const size_t bytesPerPixel = BytesPerPixel(FPlane);
  const uint8_t* pixels = PlaneRow(AImage, FPlane, ARow) + size_t(ALeft) * bytesPerPixel;
  // The start is FBytes' size before the insert below, so the piece has to be recorded first.
  FPieces.push_back(TPiece{TSpan{ARow, ALeft, ARight}, FBytes.size()});
  FBytes.insert(FBytes.end(), pixels, pixels + size_t(ARight - ALeft) * bytesPerPixel);
}

TSavedPixels TPlaneRecorder::Take(const TPngImage& AImage) {
  TSavedPixels kept(FPlane, AImage);
  if (AImage.Width() == FWidth && AImage.Height() == FHeight) {
    // Pieces lie in the order the edit reached them, but TSavedPixels wants its spans by row, then
    // column.
    std::sort(FPieces.begin(), FPieces.end(), [](const TPiece& A, const TPiece& B) {
      return A.Span.Y != B.Span.Y ? A.Span.Y < B.Span.Y : A.Span.Left < B.Span.Left;
    });
    if (AllChangedInOrder(AImage)) {
      std::vector<TSpan> spans;
      spans.reserve(FPieces.size());
      for (const TPiece& piece : FPieces) spans.push_back(piece.Span);
      kept.Adopt(spans, std::move(FBytes));
    } else {
      // Most edits change most of what they saved: room for all of it at once.
      kept.Reserve(FBytes.size());
      for (const TPiece& piece : FPieces) KeepChanged(AImage, piece, kept);
    }
    kept.Compact();
  }
  // FBytes may have been moved from by now; Clear needs only FPieces to find the rows to empty.
  Clear();
  return kept;
}

void TPlaneRecorder::Restore(TPngImage& AImage) const {
  if (AImage.Width() != FWidth || AImage.Height() != FHeight) return;
  const size_t bytesPerPixel = BytesPerPixel(FPlane);
  // Pieces never share a pixel, so the order of copying does not matter.
  for (const TPiece& piece : FPieces)
    std::memcpy(PlaneRow(AImage, FPlane, piece.Span.Y) + size_t(piece.Span.Left) * bytesPerPixel,
                FBytes.data() + piece.Start, size_t(piece.Span.Right - piece.Span.Left) * bytesPerPixel);
}

bool TPlaneRecorder::AllChangedInOrder(const TPngImage& AImage) const {
  const size_t bytesPerPixel = BytesPerPixel(FPlane);
  size_t start = 0;
  for (const TPiece& piece : FPieces) {
    // Pieces [8,10) and then [2,5) of one row, at one byte a pixel, start at 0 and 2; sorted, the
    // first starts at 2, so the bytes are out of order.
    if (piece.Start != start) return false;
    const size_t count = size_t(piece.Span.Right - piece.Span.Left);
    const uint8_t* before = FBytes.data() + start;
    const uint8_t* now = PlaneRow(AImage, FPlane, piece.Span.Y) + size_t(piece.Span.Left) * bytesPerPixel;
    for (size_t i = 0; i < count * bytesPerPixel; i += bytesPerPixel)
      if (!PixelDiffers(before + i, now + i, bytesPerPixel)) return false;
    start += count * bytesPerPixel;
  }
  return true;
}

void TPlaneRecorder::KeepChanged(const TPngImage& AImage, const TPiece& APiece, TSavedPixels& AKept) const {
  const size_t bytesPerPixel = BytesPerPixel(FPlane);
  const int32_t count = APiece.Span.Right - APiece.Span.Left;
  const uint8_t* before = FBytes.data() + APiece.Start;
  const uint8_t* now = PlaneRow(AImage, FPlane, APiece.Span.Y) + size_t(APiece.Span.Left) * bytesPerPixel;
  if (std::memcmp(before, now, size_t(count) * bytesPerPixel) == 0) return;
  const auto differs = [&](int32_t AIndex) {
    return PixelDiffers(before + size_t(AIndex) * bytesPerPixel, now + size_t(AIndex) * bytesPerPixel,
                        bytesPerPixel);
  };
  // Each turn skips equal pixels, then takes a run of differing ones. For a piece at column 10
  // that differs at indices 1, 2 and 5, it appends [11,13) and [15,16).
  for (int32_t x = 0; x < count;) {
    while (x < count && !differs(x)) ++x;
    const int32_t start = x;
    while (x < count && differs(x)) ++x;
    if (start < x)
      AKept.Append(TSpan{APiece.Span.Y, APiece.Span.Left + start, APiece.Span.Left + x},
                   before + size_t(start) * bytesPerPixel);
  }
}

// The index keeps its rows' memory: the next edit of the image reuses it.
void TPlaneRecorder::Clear() {
  // The pieces name the rows to empty, so this comes before they are dropped.
  for (const TPiece& piece : FPieces) FSaved[size_t(piece.Span.Y)].clear();
  FPieces.clear();
  std::vector<uint8_t>().swap(FBytes);
}
