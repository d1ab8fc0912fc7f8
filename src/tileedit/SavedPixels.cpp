#include "tileedit/SavedPixels.h"

#include <algorithm>
#include <cstring>

#include "image/PngImage.h"
#include "rtl/Errors.h"

namespace {

// The ACount bytes at A and at B exchanged, a block at a time through a
// buffer that stays in the cache, so that each side is read and written once.
void SwapBytes(uint8_t* A, uint8_t* B, size_t ACount) {
  uint8_t buffer[4096];
  for (size_t done = 0; done < ACount; done += sizeof buffer) {
    const size_t count = std::min(sizeof buffer, ACount - done);
    std::memcpy(buffer, A + done, count);
    std::memcpy(A + done, B + done, count);
    std::memcpy(B + done, buffer, count);
  }
}

}  // namespace

size_t BytesPerPixel(TImagePlane APlane) { return APlane == TImagePlane::Colour ? 3 : 1; }

uint8_t* PlaneRow(TPngImage& AImage, TImagePlane APlane, int32_t ARow) {
  return APlane == TImagePlane::Colour ? AImage.Scanline(ARow) : AImage.AlphaScanline(ARow);
}

const uint8_t* PlaneRow(const TPngImage& AImage, TImagePlane APlane, int32_t ARow) {
  return APlane == TImagePlane::Colour ? AImage.Scanline(ARow) : AImage.AlphaScanline(ARow);
}

TSavedPixels::TSavedPixels(TImagePlane APlane, const TPngImage& AImage) : FPlane(APlane), FSpans(AImage) {}

void TSavedPixels::Append(const TSpan& ASpan, const uint8_t* APixels) {
  FSpans.Add(ASpan);
  FPixels.insert(FPixels.end(), APixels, APixels + size_t(ASpan.Right - ASpan.Left) * BytesPerPixel(FPlane));
}

void TSavedPixels::Adopt(const std::vector<TSpan>& ASpans, std::vector<uint8_t> APixels) {
  for (const TSpan& span : ASpans) FSpans.Add(span);
  FPixels = std::move(APixels);
}

// A shrink copies every byte: worth it for room left over from a recording
// that saved less than it reserved, not for the last few bytes of a block
// of megabytes (Bytes() counts the room either way).
void TSavedPixels::Compact() {
  FSpans.Compact();
  if (FPixels.capacity() - FPixels.size() > FPixels.size() / 64) FPixels.shrink_to_fit();
}

void TSavedPixels::CheckFits(const TPngImage& AImage) const {
  FSpans.CheckSize(AImage);
  if (FPlane == TImagePlane::Alpha && !Empty() && !AImage.Transparent()) throw ERangeError();
}

void TSavedPixels::Swap(TPngImage& AImage) {
  CheckFits(AImage);
  const size_t bytesPerPixel = BytesPerPixel(FPlane);
  uint8_t* kept = FPixels.data();
  for (const TSpan& span : FSpans.Spans()) {
    const size_t count = size_t(span.Right - span.Left) * bytesPerPixel;
    SwapBytes(kept, PlaneRow(AImage, FPlane, span.Y) + size_t(span.Left) * bytesPerPixel, count);
    kept += count;
  }
}

void TSavedPixels::Free() {
  FSpans.Free();
  std::vector<uint8_t>().swap(FPixels);
}
