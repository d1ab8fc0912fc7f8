/*
 * Keeps an image as a plane of colour bytes, three a pixel, and an optional plane of alpha bytes,
 * both in rows without padding. Resizing and assigning build the new content aside and put it in
 * place last, so a failure on the way leaves the image's pixels as they were. Planes may be shared
 * between images, and non-const access to one unshares it, so a row pointer for writing should be
 * fetched after an Assign, not kept across it. File formats are left to TPngReader and TPngWriter.
 */
#include "image/PngImage.h"

#include <algorithm>
#include <utility>

#include "image/Canvas.h"
#include "image/PngReader.h"
#include "image/PngWriter.h"
#include "image/ImageLimits.h"
#include "rtl/Errors.h"

namespace {

size_t PixelCount(int32_t AWidth, int32_t AHeight) {
  // Widened before multiplying: 50000 x 50000 is 2500000000, more than an int32 holds.
  return static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight);
}

}  // namespace

TPngImage::TPngImage() = default;

TPngImage::TPngImage(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight) {
  Init(AColorType, ABitDepth, AWidth, AHeight, TPlane::Zeros);
}

TPngImage::TPngImage(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight, TUncleared) {
  Init(AColorType, ABitDepth, AWidth, AHeight, TPlane::Uncleared);
}

// AMake decides whether the planes start as zeros or with undefined bytes; in the second case the
// caller must write every byte before reading. All checks come before the first field is set.
void TPngImage::Init(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight, TPlane (*AMake)(size_t)) {
  if (AColorType != COLOR_RGB && AColorType != COLOR_RGBALPHA)
    throw Exception("Unsupported colour type " + std::to_string(AColorType) +
                    ": images are RGB (2) or RGB with alpha (6)");
  if (ABitDepth != 8 && ABitDepth != 16)
    throw Exception("Unsupported bit depth " + std::to_string(ABitDepth) + ": images have 8 or 16 bits per sample");
  CheckSize(AWidth, AHeight);
  FWidth = AWidth;
  FHeight = AHeight;
  FBitDepth = ABitDepth;
  FHasAlpha = AColorType == COLOR_RGBALPHA;
  // A sample takes one byte here whatever ABitDepth says; a depth of 16 is only recorded in
  // FBitDepth.
  FColor = AMake(PixelCount(AWidth, AHeight) * 3);
  if (FHasAlpha) FAlpha = AMake(PixelCount(AWidth, AHeight));
}

TPngImage::~TPngImage() = default;

void TPngImage::CheckSize(int32_t AWidth, int32_t AHeight) const {
  if (AWidth < 0 || AHeight < 0) throw ERangeError();
  if (!ImageSizeAllowed(AWidth, AHeight))
    throw Exception("An image of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                    " pixels is too large (at most " + std::to_string(MaxImageWidth) + " pixels wide and " +
                    std::to_string(MaxImagePixels) + " pixels in all)");
}

// The non-const rows are for writing: a plane shared with a copy of the
// image becomes this image's own first.
uint8_t* TPngImage::Scanline(int32_t ARow) { return FColor.data() + RowOffset(ARow) * 3; }

const uint8_t* TPngImage::Scanline(int32_t ARow) const { return FColor.data() + RowOffset(ARow) * 3; }

// Null without an alpha plane, and ARow is then not checked.
uint8_t* TPngImage::AlphaScanline(int32_t ARow) {
  return FHasAlpha ? FAlpha.data() + RowOffset(ARow) : nullptr;
}

const uint8_t* TPngImage::AlphaScanline(int32_t ARow) const {
  return FHasAlpha ? FAlpha.data() + RowOffset(ARow) : nullptr;
}

size_t TPngImage::RowOffset(int32_t ARow) const {
  if (ARow < 0 || ARow >= FHeight) throw ERangeError();
  return PixelCount(FWidth, ARow);
}

void TPngImage::CreateAlpha() {
  if (FHasAlpha) return;
  // 255 is opaque, so the image looks the same as before. The flag is set only once the plane
  // exists.
  FAlpha = TPlane::Filled(PixelCount(FWidth, FHeight), 255);
  FHasAlpha = true;
}

void TPngImage::SetSize(int32_t AWidth, int32_t AHeight) {
  CheckSize(AWidth, AHeight);
  // The constructors accept a side of 0, a resize does not.
  if (AWidth == 0 || AHeight == 0)
    throw Exception("An image cannot be resized to " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                    " pixels: it needs at least one pixel across and one down");
  // Pixels added by growing are black and, with an alpha plane, opaque.
  TPlane color = TPlane::Zeros(PixelCount(AWidth, AHeight) * 3);
  TPlane alpha = FHasAlpha ? TPlane::Filled(PixelCount(AWidth, AHeight), 255) : TPlane();
  const int32_t keepW = std::min(FWidth, AWidth), keepH = std::min(FHeight, AHeight);
  for (int32_t y = 0; y < keepH; ++y) {
    // Each row moves to a new offset because the row length changes: from 4 to 6 pixels wide, row
    // 1 goes from byte 12 to byte 18.
    std::copy_n(FColor.data() + PixelCount(FWidth, y) * 3, PixelCount(keepW, 3),
                color.data() + PixelCount(AWidth, y) * 3);
    if (FHasAlpha)
      std::copy_n(FAlpha.data() + PixelCount(FWidth, y), keepW, alpha.data() + PixelCount(AWidth, y));
  }
  FColor = std::move(color);
  FAlpha = std::move(alpha);
  FWidth = AWidth;
  FHeight = AHeight;
}

// The planes are shared with ASource until either image writes them.
void TPngImage::Assign(const TPngImage& ASource) {
  if (&ASource == this) return;
  // Copy first, then swap in: a copy that fails leaves this image as it was.
  TPngImage copy;
  copy.FWidth = ASource.FWidth;
  copy.FHeight = ASource.FHeight;
  copy.FHasAlpha = ASource.FHasAlpha;
  copy.FBitDepth = ASource.FBitDepth;
  copy.FPrecisionReduced = ASource.FPrecisionReduced;
  copy.FColor = ASource.FColor;
  copy.FAlpha = ASource.FAlpha;
  copy.FChunks = ASource.FChunks;
  // The old planes leave with the local copy. FCanvas is not swapped, as it was made for this
  // object.
  SwapContent(copy);
}

void TPngImage::SwapContent(TPngImage& AOther) noexcept {
  std::swap(FWidth, AOther.FWidth);
  std::swap(FHeight, AOther.FHeight);
  std::swap(FHasAlpha, AOther.FHasAlpha);
  std::swap(FBitDepth, AOther.FBitDepth);
  std::swap(FPrecisionReduced, AOther.FPrecisionReduced);
  FColor.swap(AOther.FColor);
  FAlpha.swap(AOther.FAlpha);
  FChunks.swap(AOther.FChunks);
}

TColor TPngImage::Pixel(int32_t X, int32_t Y) const {
  // Outside the image a read gives black and SetPixel does nothing, whereas Scanline raises.
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clBlack;
  const uint8_t* bgr = FColor.data() + (PixelCount(FWidth, Y) + X) * 3;
  return RGB(bgr[2], bgr[1], bgr[0]);
}

void TPngImage::SetPixel(int32_t X, int32_t Y, TColor AColor) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  // Reached only for a pixel inside the image, so a write that is ignored never unshares the
  // plane.
  uint8_t* bgr = FColor.data() + (PixelCount(FWidth, Y) + X) * 3;
  bgr[0] = BlueOf(AColor);
  bgr[1] = GreenOf(AColor);
  bgr[2] = RedOf(AColor);
}

TCanvas& TPngImage::Canvas() {
  // Made at the first call and reused after that.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
  return *FCanvas;
}

// The reader swaps a complete image in, or leaves this one as it was.
void TPngImage::LoadFromFile(const std::filesystem::path& AFile) { TPngReader(AFile).Read(*this); }

void TPngImage::SaveToFile(const std::filesystem::path& AFile) const { TPngWriter(AFile).Write(*this); }
