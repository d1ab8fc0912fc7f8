#include "image/PngReader.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "image/ChunkKeeper.h"
#include "image/FileHandle.h"
#include "image/ImageLimits.h"
#include "image/PngImage.h"
#include "image/PngStruct.h"
#include "rtl/Errors.h"

namespace {

constexpr int SignatureSize = 8;

// A warning is harmless when it only says that a chunk is dropped as it
// should be, or that data follows the image's last pixel: every pixel has
// been read, and the surplus holds none.
bool HarmlessWarning(void* AChunks, png_structp APng, png_const_charp AMessage) noexcept {
  const std::string_view message(AMessage);
  for (const char* surplus : {"Too much image data", "Extra compressed data", "Too many IDATs found"})
    if (message.ends_with(surplus)) return true;
  return static_cast<TChunkKeeper*>(AChunks)->HarmlessWarning(APng, AMessage);
}

void ReadData(png_structp APng, png_bytep AData, size_t ALength) {
  std::FILE* file = static_cast<std::FILE*>(png_get_io_ptr(APng));
  if (std::fread(AData, 1, ALength, file) != ALength)
    png_error(APng, std::ferror(file) ? std::strerror(errno) : "the file ends too early");
}

void StartReading(png_structp APng, png_infop AInfo, std::FILE* AFile, TChunkKeeper& AChunks) {
  png_set_read_fn(APng, AFile, ReadData);
  AChunks.Attach(APng);
  png_set_sig_bytes(APng, SignatureSize);
  png_set_user_limits(APng, MaxImageWidth, MaxImagePixels);
  png_read_info(APng, AInfo);
}

// Asks libpng for 8-bit red, green, blue (and alpha) rows; returns the number
// of passes over the rows.
int ConvertToTruecolour(png_structp APng, png_infop AInfo) {
  png_set_expand(APng);     // palette to RGB, grey to 8 bits, transparency chunk to alpha
  png_set_gray_to_rgb(APng);
  png_set_strip_16(APng);   // the planes keep the high byte of a 16-bit sample
  const int passes = png_set_interlace_handling(APng);
  png_read_update_info(APng, AInfo);
  return passes;
}

// Splits libpng's red, green, blue (and alpha) row into the two planes.
template <int AChannels>
void SplitRow(const uint8_t* ARow, int32_t AWidth, uint8_t* ABgr, uint8_t* AAlpha) {
  for (int32_t x = 0; x < AWidth; ++x, ARow += AChannels, ABgr += 3) {
    ABgr[0] = ARow[2];
    ABgr[1] = ARow[1];
    ABgr[2] = ARow[0];
    if constexpr (AChannels == 4) AAlpha[x] = ARow[3];
  }
}

// Where libpng puts each decoded row: a buffer, split into the planes once
// the row is complete. An interlaced image is complete only in the last
// pass, so its buffer holds every row.
class TRowTarget {
 public:
  TRowTarget(TPngImage& AImage, int APasses)
      : FImage(AImage),
        FSplit(AImage.Transparent() ? SplitRow<4> : SplitRow<3>),
        FRowBytes(static_cast<size_t>(AImage.Transparent() ? 4 : 3) * static_cast<size_t>(AImage.Width())),
        FWholeImage(APasses > 1),
        FBuffer(FRowBytes * (FWholeImage ? static_cast<size_t>(AImage.Height()) : 1)) {}
  uint8_t* Row(int32_t AY) { return FBuffer.data() + (FWholeImage ? static_cast<size_t>(AY) * FRowBytes : 0); }
  void Complete(int32_t AY, const uint8_t* ARow) {
    FSplit(ARow, FImage.Width(), FImage.Scanline(AY), FImage.AlphaScanline(AY));
  }

 private:
  TPngImage& FImage;
  void (*FSplit)(const uint8_t*, int32_t, uint8_t*, uint8_t*);
  size_t FRowBytes;
  bool FWholeImage;
  std::vector<uint8_t> FBuffer;
};

void ReadRows(png_structp APng, png_infop AInfo, TRowTarget& ATarget, int APasses, int32_t AHeight) {
  for (int pass = 0; pass < APasses; ++pass)
    for (int32_t y = 0; y < AHeight; ++y) {
      uint8_t* row = ATarget.Row(y);
      png_read_row(APng, row, nullptr);
      if (pass == APasses - 1) ATarget.Complete(y, row);
    }
  png_read_end(APng, AInfo);
}

}  // namespace

TPngReader::TPngReader(std::filesystem::path AFile) : FFile(std::move(AFile)) {}

void TPngReader::Read(TPngImage& AImage) {
  const TFileHandle file = OpenPng();
  TPngStruct png(TPngStruct::TDirection::Read);
  png_structp p = png.Png();
  png_infop info = png.Info();
  TChunkKeeper chunks(info);
  png.SetWarningPolicy(HarmlessWarning, &chunks);
  const auto check = [&](bool ASucceeded) {
    if (!ASucceeded) throw Failure(png, chunks, file.get());
  };

  check(png.Try([&] { StartReading(p, info, file.get(), chunks); }));
  check(ImageSizeAllowed(png_get_image_width(p, info), png_get_image_height(p, info)));
  const int sourceDepth = png_get_bit_depth(p, info);
  int passes = 1;
  check(png.Try([&] { passes = ConvertToTruecolour(p, info); }));

  TPngImage decoded(png_get_color_type(p, info), sourceDepth == 16 ? 16 : 8,
                    static_cast<int32_t>(png_get_image_width(p, info)),
                    static_cast<int32_t>(png_get_image_height(p, info)));
  TRowTarget target(decoded, passes);
  check(png.Try([&] { ReadRows(p, info, target, passes, decoded.Height()); }));
  decoded.SetChunks(chunks.TakeChunks());
  AImage.SwapContent(decoded);
}

TFileHandle TPngReader::OpenPng() const {
  TFileHandle file(std::fopen(FFile.c_str(), "rb"));
  if (!file) throw Exception("Cannot open " + Quoted(FFile) + ": " + std::strerror(errno));
  png_byte signature[SignatureSize];
  const size_t read = std::fread(signature, 1, SignatureSize, file.get());
  if (std::ferror(file.get())) throw Exception("Cannot read " + Quoted(FFile) + ": " + std::strerror(errno));
  if (read < SignatureSize || png_sig_cmp(signature, 0, SignatureSize) != 0)
    throw Exception(Quoted(FFile) + " is not a PNG file");
  return file;
}

// The header's size is known once libpng has read it, also when libpng
// refused it for its size.
Exception TPngReader::Failure(const TPngStruct& APng, const TChunkKeeper& AChunks, std::FILE* AFile) const {
  const png_uint_32 width = png_get_image_width(APng.Png(), APng.Info()),
                    height = png_get_image_height(APng.Png(), APng.Info());
  if (!ImageSizeAllowed(width, height))
    return Exception(Quoted(FFile) + " is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels (at most " + std::to_string(MaxImageWidth) + " pixels wide and " +
                     std::to_string(MaxImagePixels) + " in all)");
  if (AChunks.OverBudget())
    return Exception(Quoted(FFile) + " is too large: its ancillary chunks hold more than " +
                     std::to_string(TChunkKeeper::ChunkBudget) + " bytes");
  if (std::ferror(AFile)) return Exception("Cannot read " + Quoted(FFile) + ": " + APng.Error());
  return Exception(Quoted(FFile) + " is damaged: " + APng.Error());
}
