#include "image/PngReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "image/ByteShuffleClones.h"
#include "image/ChunkKeeper.h"
#include "image/FileDescriptor.h"
#include "image/FileHandle.h"
#include "image/FileKind.h"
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

// While it reads a row, libpng inflates the compressed data that row needs;
// after the last row, whatever image data is left, all of it, so a file of a
// few megabytes that inflate to gigabytes would cost minutes. Each row may
// therefore read a budget of image data: twice its size, and room for
// libpng's reading ahead, far more than a sound file needs.
struct TInput {
  std::FILE* File;
  size_t Budget;  // bytes of image data the current row may still read
  const TPngReader::TByteSink& Sink;
};

constexpr png_uint_32 TypeIDAT = 0x49444154;
constexpr size_t ReadAhead = size_t{64} << 10;

size_t RowBudget(size_t ARowBytes) { return 2 * ARowBytes + ReadAhead; }

void ReadData(png_structp APng, png_bytep AData, size_t ALength) {
  auto& input = *static_cast<TInput*>(png_get_io_ptr(APng));
  if (png_get_io_chunk_type(APng) == TypeIDAT && (png_get_io_state(APng) & PNG_IO_CHUNK_DATA) != 0) {
    if (ALength > input.Budget) png_error(APng, "the image data holds far more than the image");
    input.Budget -= ALength;
  }
  if (std::fread(AData, 1, ALength, input.File) != ALength)
    png_error(APng, std::ferror(input.File) ? std::strerror(errno) : "the file ends too early");
  if (input.Sink) input.Sink(AData, ALength);
}

void StartReading(png_structp APng, png_infop AInfo, TInput& AInput, TChunkKeeper& AChunks) {
  png_set_read_fn(APng, &AInput, ReadData);
  AChunks.Attach(APng);
  png_set_sig_bytes(APng, SignatureSize);
  png_set_user_limits(APng, MaxImageWidth, MaxImageHeight);
  // Every compressed byte is already checked by its IDAT chunk's CRC; the
  // stream's Adler-32 checks the same data again at a sixth of a load's time.
  png_set_option(APng, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(APng, AInfo);
}

// Asks libpng for red, green, blue (and alpha) rows of the file's depth, 8
// or 16 bits. An interlaced image comes pass by pass, each pass's rows
// holding only its own pixels.
void ConvertToTruecolour(png_structp APng, png_infop AInfo) {
  png_set_expand(APng);  // palette to RGB, grey to 8 bits, transparency chunk to alpha
  png_set_gray_to_rgb(APng);
  png_read_update_info(APng, AInfo);
}

// Keeps the high byte of each of ACount 16-bit samples, in place at the
// row's start. Returns the differences between low and high bytes, OR-ed:
// 0 when every sample was v × 257, whose high byte is all it holds.
uint8_t NarrowRow(uint8_t* ARow, size_t ACount) {
  uint8_t lost = 0;
  for (size_t i = 0; i < ACount; ++i) {
    lost |= ARow[2 * i] ^ ARow[2 * i + 1];
    ARow[i] = ARow[2 * i];
  }
  return lost;
}

// Splits libpng's red, green, blue (and alpha) row of ACount pixels into the
// planes, one pixel every AStep there. Separate pointers that cannot alias
// let the compiler vectorise the loop.
template <int AChannels, int AStep>
[[gnu::always_inline]] inline void SplitRow(const uint8_t* __restrict ARow, int32_t ACount,
                                            uint8_t* __restrict ABgr, uint8_t* __restrict AAlpha) {
  for (int32_t i = 0; i < ACount; ++i) {
    const uint8_t* from = ARow + i * AChannels;
    uint8_t* to = ABgr + i * AStep * 3;
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
    if constexpr (AChannels == 4) AAlpha[i * AStep] = from[3];
  }
}

// Whole rows, built also for SSSE3, where their byte shuffles vectorise.
BYTE_SHUFFLE_CLONES void SplitWholeRgb(const uint8_t* __restrict ARow, int32_t ACount,
                                       uint8_t* __restrict ABgr, uint8_t* __restrict AAlpha) {
  SplitRow<3, 1>(ARow, ACount, ABgr, AAlpha);
}

BYTE_SHUFFLE_CLONES void SplitWholeRgba(const uint8_t* __restrict ARow, int32_t ACount,
                                        uint8_t* __restrict ABgr, uint8_t* __restrict AAlpha) {
  SplitRow<4, 1>(ARow, ACount, ABgr, AAlpha);
}

using TSplitRow = void (*)(const uint8_t*, int32_t, uint8_t*, uint8_t*);

// AStepShift: log2 of the step between a row's pixels in the planes, 0 to 3.
TSplitRow SplitFor(bool ATransparent, int AStepShift) {
  static constexpr TSplitRow opaque[] = {SplitWholeRgb, SplitRow<3, 2>, SplitRow<3, 4>, SplitRow<3, 8>};
  static constexpr TSplitRow transparent[] = {SplitWholeRgba, SplitRow<4, 2>, SplitRow<4, 4>,
                                              SplitRow<4, 8>};
  return (ATransparent ? transparent : opaque)[AStepShift];
}

// The pixels of one pass: rows and columns in the image, first and step as
// shifts. An image that is not interlaced is one pass of every pixel.
struct TPass {
  uint32_t Rows, Columns;
  int Top, RowShift, Left, ColumnShift;
};

TPass PassOf(const TPngImage& AImage, bool AInterlaced, int APass) {
  const auto width = static_cast<uint32_t>(AImage.Width()), height = static_cast<uint32_t>(AImage.Height());
  if (!AInterlaced) return {height, width, 0, 0, 0, 0};
  return {PNG_PASS_ROWS(height, APass), PNG_PASS_COLS(width, APass), PNG_PASS_START_ROW(APass),
          PNG_PASS_ROW_SHIFT(APass), PNG_PASS_START_COL(APass), PNG_PASS_COL_SHIFT(APass)};
}

// Puts each row in the planes as it arrives, so the planes are written only
// where the file really holds pixels, and no pixel is written twice. ARow
// holds one row of the whole width, ARowBytes long. Returns what NarrowRow
// found lost over all rows.
uint8_t ReadRows(png_structp APng, png_infop AInfo, TPngImage& AImage, uint8_t* ARow, size_t ARowBytes,
                 TInput& AInput) {
  const bool interlaced = png_get_interlace_type(APng, AInfo) == PNG_INTERLACE_ADAM7;
  const size_t channels = AImage.Transparent() ? 4 : 3;
  uint8_t lost = 0;
  for (int pass = 0; pass < (interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1); ++pass) {
    const TPass p = PassOf(AImage, interlaced, pass);
    if (p.Rows == 0 || p.Columns == 0) continue;  // libpng skips an empty pass
    const TSplitRow split = SplitFor(AImage.Transparent(), p.ColumnShift);
    for (uint32_t row = 0; row < p.Rows; ++row) {
      AInput.Budget = RowBudget(ARowBytes);
      png_read_row(APng, ARow, nullptr);
      if (AImage.BitDepth() == 16) lost |= NarrowRow(ARow, channels * p.Columns);
      const auto y = static_cast<int32_t>((row << p.RowShift) + p.Top);
      uint8_t* alpha = AImage.Transparent() ? AImage.AlphaScanline(y) + p.Left : nullptr;
      split(ARow, static_cast<int32_t>(p.Columns), AImage.Scanline(y) + 3 * p.Left, alpha);
    }
  }
  // Image data after the stream's end is only read past, not inflated.
  AInput.Budget = SIZE_MAX;
  png_read_end(APng, AInfo);
  return lost;
}

}  // namespace

TPngReader::TPngReader(std::filesystem::path AFile) : FFile(std::move(AFile)) {}

void TPngReader::Read(TPngImage& AImage, const TByteSink& ASink) {
  try {
    Decode(AImage, ASink);
  } catch (const std::bad_alloc&) {
    throw NoMemory();
  }
}

void TPngReader::Decode(TPngImage& AImage, const TByteSink& ASink) {
  const TFileHandle file = OpenPng(ASink);
  TPngStruct png(TPngStruct::TDirection::Read);
  png_structp p = png.Png();
  png_infop info = png.Info();
  TChunkKeeper chunks(info);
  png.SetWarningPolicy(HarmlessWarning, &chunks);
  const auto check = [&](bool ASucceeded) {
    if (!ASucceeded) Fail(png, chunks, file.get());
  };

  TInput input{file.get(), SIZE_MAX, ASink};
  check(png.Try([&] { StartReading(p, info, input, chunks); }));
  check(ImageSizeAllowed(png_get_image_width(p, info), png_get_image_height(p, info)));
  const int sourceDepth = png_get_bit_depth(p, info);
  check(png.Try([&] { ConvertToTruecolour(p, info); }));

  TPngImage decoded(png_get_color_type(p, info), sourceDepth == 16 ? 16 : 8,
                    static_cast<int32_t>(png_get_image_width(p, info)),
                    static_cast<int32_t>(png_get_image_height(p, info)), TPngImage::TUncleared{});
  std::vector<uint8_t> row(png_get_rowbytes(p, info));
  uint8_t lost = 0;
  check(png.Try([&] { lost = ReadRows(p, info, decoded, row.data(), row.size(), input); }));
  if (ASink) ReadRest(file.get(), ASink);
  decoded.FPrecisionReduced = lost != 0;
  decoded.SetChunks(chunks.TakeChunks());
  AImage.SwapContent(decoded);
}

// Opened without waiting, so that a pipe is refused as soon as it is seen;
// a regular file never waits, so the flag can stay.
TFileHandle TPngReader::OpenPng(const TByteSink& ASink) const {
  TFileDescriptor descriptor(::open(FFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!descriptor || ::fstat(descriptor.Get(), &status) != 0)
    throw Exception("Cannot open " + Quoted(FFile) + ": " + std::strerror(errno));
  if (const char* kind = IrregularKind(status.st_mode))
    throw EDamagedFile(Quoted(FFile) + " is not a PNG file: it is " + kind);
  TFileHandle file(::fdopen(descriptor.Get(), "rb"));
  if (!file) throw Exception("Cannot open " + Quoted(FFile) + ": " + std::strerror(errno));
  descriptor.Release();
  png_byte signature[SignatureSize];
  const size_t read = std::fread(signature, 1, SignatureSize, file.get());
  if (std::ferror(file.get())) throw Exception("Cannot read " + Quoted(FFile) + ": " + std::strerror(errno));
  if (read < SignatureSize || png_sig_cmp(signature, 0, SignatureSize) != 0)
    throw EDamagedFile(Quoted(FFile) + " is not a PNG file");
  if (ASink) ASink(signature, SignatureSize);
  return file;
}

void TPngReader::ReadRest(std::FILE* AFile, const TByteSink& ASink) const {
  std::vector<uint8_t> buffer(size_t{64} << 10);
  while (const size_t read = std::fread(buffer.data(), 1, buffer.size(), AFile)) ASink(buffer.data(), read);
  if (std::ferror(AFile)) throw Exception("Cannot read " + Quoted(FFile) + ": " + std::strerror(errno));
}

// The header's size is known once libpng has read it, also when libpng
// refused it for its size.
void TPngReader::Fail(const TPngStruct& APng, const TChunkKeeper& AChunks, std::FILE* AFile) const {
  const png_uint_32 width = png_get_image_width(APng.Png(), APng.Info()),
                    height = png_get_image_height(APng.Png(), APng.Info());
  if (!ImageSizeAllowed(width, height))
    throw EDamagedFile(Quoted(FFile) + " is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels (at most " + std::to_string(MaxImageWidth) + " pixels wide and " +
                       std::to_string(MaxImagePixels) + " in all)");
  switch (AChunks.Refusal()) {
    case TChunkKeeper::TRefusal::OverBudget:
      throw EDamagedFile(Quoted(FFile) + " is too large: its ancillary chunks hold more than " +
                         std::to_string(TChunkKeeper::ChunkBudget) + " bytes");
    case TChunkKeeper::TRefusal::TooMany:
      throw EDamagedFile(Quoted(FFile) + " is too large: it has more than " +
                         std::to_string(TChunkKeeper::MaxChunks) + " ancillary chunks");
    case TChunkKeeper::TRefusal::None: break;
  }
  // libpng's words when an allocation fails, and the keeper's.
  if (std::string_view(APng.Error()).ends_with("Out of memory")) throw NoMemory();
  if (std::ferror(AFile)) throw Exception("Cannot read " + Quoted(FFile) + ": " + APng.Error());
  throw EDamagedFile(Quoted(FFile) + " is damaged: " + APng.Error());
}

Exception TPngReader::NoMemory() const { return Exception("Cannot read " + Quoted(FFile) + ": not enough memory"); }
