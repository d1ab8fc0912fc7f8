/*
 * Copies a rectangle of an image's pixels into one heap block and later exchanges the block with
 * the image. Copy and exchange both walk the rows through ForEachRow and differ only in the row
 * operation, so they agree on the block's layout. Exchanging twice restores both sides.
 */
#include "image/ImagePatch.h"

#include <cstring>

#include "image/HeapBytes.h"
#include "image/HugePages.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/Errors.h"

namespace {

// Exchanges ACount bytes of A and B, which do not overlap: one pass of
// plain loads and stores, which the compiler turns into vector moves.
void SwapBytes(uint8_t* __restrict A, uint8_t* __restrict B, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) {
    const uint8_t kept = A[i];
    A[i] = B[i];
    B[i] = kept;
  }
}

}  // namespace

TImagePatch::TImagePatch(const TPngImage& AImage, const TRect& ARect)
    : FRect(Intersect(ARect, TRect{0, 0, AImage.Width(), AImage.Height()})),
      FImageWidth(AImage.Width()),
      FImageHeight(AImage.Height()),
      FHasAlpha(AImage.Transparent()) {
  if (IsEmpty(FRect)) {
    // With all edges zero, Pixels() is 0 and the row loop never runs, so SwapWith works although
    // FPixels stays null.
    FRect = TRect{};
    return;
  }
  FPixels.reset(WithHugePages(new uint8_t[PixelBytes()], PixelBytes()));  // every byte is copied in below
  ForEachRow(AImage, FPixels.get(),
             [](const uint8_t* AImageRow, uint8_t* APatchRow, size_t ABytes) { std::memcpy(APatchRow, AImageRow, ABytes); });
}

template <class TImage, class TRowOp>
void TImagePatch::ForEachRow(TImage& AImage, uint8_t* APixels, TRowOp AOp) const {
  const size_t width = size_t(FRect.Right - FRect.Left);
  // For a 10 x 4 rectangle the colour rows take 120 bytes, so row 2 has its colour at 60 and its
  // alpha at 140.
  uint8_t* const alpha = APixels + Pixels() * 3;
  for (int32_t y = FRect.Top; y < FRect.Bottom; ++y) {
    const size_t row = size_t(y - FRect.Top);
    AOp(AImage.Scanline(y) + size_t(FRect.Left) * 3, APixels + row * width * 3, width * 3);
    if (FHasAlpha) AOp(AImage.AlphaScanline(y) + FRect.Left, alpha + row * width, width);
  }
}

size_t TImagePatch::Pixels() const { return size_t(FRect.Right - FRect.Left) * size_t(FRect.Bottom - FRect.Top); }

size_t TImagePatch::PixelBytes() const { return Pixels() * (FHasAlpha ? 4 : 3); }

// An empty patch counts 0; a single pixel without alpha is 3 bytes but counts 32.
size_t TImagePatch::Bytes() const { return HeapBytes(PixelBytes()); }

void TImagePatch::CheckShape(const TPngImage& AImage) const {
  if (AImage.Width() != FImageWidth || AImage.Height() != FImageHeight || AImage.Transparent() != FHasAlpha)
    throw ERangeError();
}

void TImagePatch::SwapWith(TPngImage& AImage) {
  // Must precede the swap: FRect was clipped to the old size, and the block has alpha rows only if
  // FHasAlpha is set.
  CheckShape(AImage);
  ForEachRow(AImage, FPixels.get(), SwapBytes);
}
