#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/Plane.h"
#include "image/Types.h"

class TCanvas;

// PNG colour types an image in memory can have: every file is brought to one
// of these while it is read.
constexpr int COLOR_RGB = 2, COLOR_RGBALPHA = 6;

// Where an ancillary chunk stood in its file, so that it is written back there.
enum class TChunkPlace : uint8_t { BeforePLTE, BeforeIDAT, AfterIDAT };

// An ancillary chunk carried from a loaded file to the file it is saved as.
struct TPngChunk {
  std::string Name;  // four letters, e.g. "tEXt"
  std::vector<uint8_t> Data;
  TChunkPlace Place = TChunkPlace::BeforeIDAT;
  friend bool operator==(const TPngChunk&, const TPngChunk&) = default;
};

// The pixel store of every tile map, tile set, buffer and alpha map: a colour
// plane of blue, green, red byte triples and an optional alpha plane of one
// byte per pixel (0 transparent, 255 opaque), both with row 0 at the top.
// An image of 16 bits per sample keeps one byte of each sample, the high
// byte, and is saved with each byte v as the 16-bit value v × 257 (both bytes
// v), which reads back as v: opaque stays opaque, white stays white.
//
// Owns its canvas; it is neither copied nor moved (use Assign).
class TPngImage {
 public:
  TPngImage();  // empty, 0 x 0, RGB of 8 bits
  // CreateBlank: every colour and alpha byte 0. AColorType is COLOR_RGB or
  // COLOR_RGBALPHA, ABitDepth 8 or 16; anything else raises. A width or
  // height of 0 makes an image without pixels (see Scanline).
  TPngImage(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight);
  ~TPngImage();
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int ColorType() const { return FHasAlpha ? COLOR_RGBALPHA : COLOR_RGB; }
  int BitDepth() const { return FBitDepth; }
  // True for an image read from a 16-bit file whose low bytes held more than
  // the planes keep: some sample was not of the form v × 257.
  bool PrecisionReduced() const { return FPrecisionReduced; }

  // Width() * 3 bytes: blue, green, red. ERangeError for a row outside the image.
  // The rows of an image 0 pixels wide are valid addresses of 0 bytes. The
  // non-const rows are for writing: they give this image a plane of its own
  // when it shares one with a copy (Assign), so read through a const image.
  uint8_t* Scanline(int32_t ARow);
  const uint8_t* Scanline(int32_t ARow) const;
  // Width() bytes; nullptr when the image has no alpha plane.
  uint8_t* AlphaScanline(int32_t ARow);
  const uint8_t* AlphaScanline(int32_t ARow) const;

  // True when the image has an alpha plane (every file's transparency chunk
  // becomes one while it is read).
  bool Transparent() const { return FHasAlpha; }
  // Gives an image without alpha an alpha plane of 255; nothing for one with.
  void CreateAlpha();
  // Keeps the top-left content; new colour pixels black, new alpha 255.
  // Refuses a zero width or height (a resize is asked for pixels to keep
  // drawing on), as well as the sizes CreateBlank refuses.
  void SetSize(int32_t AWidth, int32_t AHeight);
  // A full copy: size, colour type, bit depth, both planes, chunks, and
  // whether precision was reduced. The planes are shared until either image
  // writes one, so a copy only read costs no pixel copy.
  void Assign(const TPngImage& ASource);

  // Colour plane only. Outside the image Pixel reads black and SetPixel does nothing.
  TColor Pixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor AColor);

  TCanvas& Canvas();

  // Raise an Exception whose message names the file; on failure the image
  // (or the file on disk) is left as it was.
  void LoadFromFile(const std::filesystem::path& AFile);
  void SaveToFile(const std::filesystem::path& AFile) const;

  const std::vector<TPngChunk>& Chunks() const { return FChunks; }
  void SetChunks(std::vector<TPngChunk> AChunks) { FChunks = std::move(AChunks); }

 private:
  friend class TPngReader;  // decodes into a fresh image and swaps it in whole

  // As CreateBlank, but with planes whose bytes are undefined until written:
  // for the reader, whose rows set every byte, so that a file claiming a
  // huge image costs only the rows it really holds.
  struct TUncleared {};
  TPngImage(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight, TUncleared);
  void Init(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight, TPlane (*AMake)(size_t));
  void CheckSize(int32_t AWidth, int32_t AHeight) const;
  size_t RowOffset(int32_t ARow) const;  // in pixels; ERangeError outside the image
  void SwapContent(TPngImage& AOther) noexcept;  // everything but the canvas

  int32_t FWidth = 0, FHeight = 0;
  bool FHasAlpha = false;
  int FBitDepth = 8;
  bool FPrecisionReduced = false;
  TPlane FColor;  // FWidth * FHeight * 3, row-major
  TPlane FAlpha;  // FWidth * FHeight, or none
  std::vector<TPngChunk> FChunks;
  std::unique_ptr<TCanvas> FCanvas;  // made on first use
};
