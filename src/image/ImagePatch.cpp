#include "image/ImagePatch.h"

#include <cstring>

#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/Errors.h"

TImagePatch::TImagePatch(const TPngImage& AImage, const TRect& ARect)
    : FRect(Intersect(ARect, TRect{0, 0, AImage.Width(), AImage.Height()})),
      FImageWidth(AImage.Width()),
      FImageHeight(AImage.Height()),
      FHasAlpha(AImage.Transparent()) {
  if (IsEmpty(FRect)) {
    FRect = TRect{};
    return;
  }
  const size_t width = size_t(FRect.Right - FRect.Left), height = size_t(FRect.Bottom - FRect.Top);
  FColor = TPlane::Uncleared(width * 3 * height);
  if (FHasAlpha) FAlpha = TPlane::Uncleared(width * height);
  for (int32_t y = FRect.Top; y < FRect.Bottom; ++y) {
    const size_t row = size_t(y - FRect.Top);
    std::memcpy(FColor.data() + row * width * 3, AImage.Scanline(y) + size_t(FRect.Left) * 3, width * 3);
    if (FHasAlpha) std::memcpy(FAlpha.data() + row * width, AImage.AlphaScanline(y) + FRect.Left, width);
  }
}

size_t TImagePatch::Bytes() const {
  const size_t pixels = size_t(FRect.Right - FRect.Left) * size_t(FRect.Bottom - FRect.Top);
  return pixels * (FHasAlpha ? 4 : 3);
}

void TImagePatch::Apply(TPngImage& AImage) const {
  if (AImage.Width() != FImageWidth || AImage.Height() != FImageHeight || AImage.Transparent() != FHasAlpha)
    throw ERangeError();
  const size_t width = size_t(FRect.Right - FRect.Left);
  for (int32_t y = FRect.Top; y < FRect.Bottom; ++y) {
    const size_t row = size_t(y - FRect.Top);
    std::memcpy(AImage.Scanline(y) + size_t(FRect.Left) * 3, FColor.data() + row * width * 3, width * 3);
    if (FHasAlpha) std::memcpy(AImage.AlphaScanline(y) + FRect.Left, FAlpha.data() + row * width, width);
  }
}
