#include "image/PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image/FileHandle.h"
#include "image/PngImage.h"
#include "image/PngStruct.h"
#include "image/ReplacementFile.h"
#include "rtl/Errors.h"

namespace {

void WriteData(png_structp APng, png_bytep AData, size_t ALength) {
  if (std::fwrite(AData, 1, ALength, static_cast<std::FILE*>(png_get_io_ptr(APng))) != ALength)
    png_error(APng, std::strerror(errno));
}

void FlushData(png_structp) {}  // the file is flushed when it is closed

png_byte LocationOf(TChunkPlace APlace) {
  switch (APlace) {
    case TChunkPlace::BeforePLTE: return PNG_HAVE_IHDR;
    case TChunkPlace::BeforeIDAT: return PNG_HAVE_PLTE;
    case TChunkPlace::AfterIDAT: return PNG_AFTER_IDAT;
  }
  return PNG_HAVE_PLTE;
}

// libpng writes a chunk of no data, which some chunks validly are, and says so.
bool HarmlessWarning(void*, png_structp, png_const_charp AMessage) noexcept {
  return std::strcmp(AMessage, "Writing zero-length unknown chunk") == 0;
}

// libpng's view of the image's chunks; it copies them when they are set.
std::vector<png_unknown_chunk> UnknownChunks(const std::vector<TPngChunk>& AChunks) {
  std::vector<png_unknown_chunk> chunks(AChunks.size());
  for (size_t i = 0; i < AChunks.size(); ++i) {
    std::memcpy(chunks[i].name, AChunks[i].Name.data(), 4);
    chunks[i].data = const_cast<png_byte*>(AChunks[i].Data.data());
    chunks[i].size = AChunks[i].Data.size();
    chunks[i].location = LocationOf(AChunks[i].Place);
  }
  return chunks;
}

// Lays a row of the planes out as the file holds it: red, green, blue (and
// alpha) samples of ASampleBytes bytes, each byte the plane's: a 16-bit
// sample is the plane's byte v as v × 257, the same value in 16 bits.
template <int AChannels, int ASampleBytes>
void JoinRow(const uint8_t* ABgr, const uint8_t* AAlpha, int32_t AWidth, uint8_t* ARow) {
  constexpr int S = ASampleBytes;
  for (int32_t x = 0; x < AWidth; ++x, ABgr += 3, ARow += AChannels * S)
    for (int i = 0; i < S; ++i) {
      ARow[i] = ABgr[2];
      ARow[S + i] = ABgr[1];
      ARow[2 * S + i] = ABgr[0];
      if constexpr (AChannels == 4) ARow[3 * S + i] = AAlpha[x];
    }
}

using TJoinRow = void (*)(const uint8_t*, const uint8_t*, int32_t, uint8_t*);

TJoinRow JoinFor(const TPngImage& AImage) {
  if (AImage.BitDepth() == 16) return AImage.Transparent() ? JoinRow<4, 2> : JoinRow<3, 2>;
  return AImage.Transparent() ? JoinRow<4, 1> : JoinRow<3, 1>;
}

// Hands libpng each row of the image in the file's layout.
class TRowSource {
 public:
  explicit TRowSource(const TPngImage& AImage)
      : FImage(AImage),
        FJoin(JoinFor(AImage)),
        FPixelBytes(static_cast<size_t>(AImage.Transparent() ? 4 : 3) * (AImage.BitDepth() / 8)),
        FRowBytes(FPixelBytes * static_cast<size_t>(AImage.Width())),
        FBuffer(FRowBytes) {}
  const uint8_t* Row(int32_t AY) {
    FJoin(FImage.Scanline(AY), FImage.AlphaScanline(AY), FImage.Width(), FBuffer.data());
    return FBuffer.data();
  }
  size_t PixelBytes() const { return FPixelBytes; }
  size_t RowBytes() const { return FRowBytes; }

 private:
  const TPngImage& FImage;
  TJoinRow FJoin;
  size_t FPixelBytes, FRowBytes;
  std::vector<uint8_t> FBuffer;
};

// libpng's choice between None and Sub, made here in one pass that the
// compiler vectorises: the filter whose bytes, taken as signed distances
// from 0, sum to less; None on a tie.
int FilterFor(const uint8_t* ARow, size_t ARowBytes, size_t APixelBytes) {
  const auto cost = [](uint8_t AByte) { return static_cast<uint32_t>(std::abs(static_cast<int8_t>(AByte))); };
  uint32_t none = 0;
  for (size_t i = 0; i < APixelBytes; ++i) none += cost(ARow[i]);
  uint32_t sub = none;
  for (size_t i = APixelBytes; i < ARowBytes; ++i) {
    none += cost(ARow[i]);
    sub += cost(static_cast<uint8_t>(ARow[i] - ARow[i - APixelBytes]));
  }
  return sub < none ? PNG_FILTER_SUB : PNG_FILTER_NONE;
}

void WriteHeader(png_structp APng, png_infop AInfo, const TPngImage& AImage, std::FILE* AFile,
                 std::vector<png_unknown_chunk>& AChunks) {
  png_set_write_fn(APng, AFile, WriteData, FlushData);
  png_set_IHDR(APng, AInfo, static_cast<png_uint_32>(AImage.Width()), static_cast<png_uint_32>(AImage.Height()),
               AImage.BitDepth(), AImage.ColorType(), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(APng, TPngWriter::CompressionLevel);
  png_set_filter(APng, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB);
  // Set, or libpng picks it from the first row's filter. On tile maps the
  // default beats Z_FILTERED in time and mostly in size too.
  png_set_compression_strategy(APng, Z_DEFAULT_STRATEGY);
  png_set_compression_buffer_size(APng, TPngWriter::MaxIdatSize);  // each full buffer is one IDAT chunk
  png_set_keep_unknown_chunks(APng, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
  png_set_unknown_chunks(APng, AInfo, AChunks.data(), static_cast<int>(AChunks.size()));
  png_write_info(APng, AInfo);
}

// libpng takes a filter change between rows once every filter used was set before the first.
void WriteRows(png_structp APng, png_infop AInfo, TRowSource& ASource, int32_t AHeight) {
  for (int32_t y = 0; y < AHeight; ++y) {
    const uint8_t* row = ASource.Row(y);
    png_set_filter(APng, PNG_FILTER_TYPE_BASE, FilterFor(row, ASource.RowBytes(), ASource.PixelBytes()));
    png_write_row(APng, row);
  }
  png_write_end(APng, AInfo);
}

}  // namespace

bool TPngWriter::Writes(const std::string& AChunkName) {
  if (AChunkName.size() != 4) return false;
  for (const char letter : AChunkName)
    if (!(letter >= 'a' && letter <= 'z') && !(letter >= 'A' && letter <= 'Z')) return false;
  return (AChunkName[0] & 0x20) != 0 && (AChunkName[2] & 0x20) == 0;
}

TPngWriter::TPngWriter(std::filesystem::path AFile) : FFile(std::move(AFile)) {}

void TPngWriter::Write(const TPngImage& AImage) {
  CheckWritable(AImage);
  TReplacementFile file(FFile);
  try {
    Encode(AImage, file.Handle());
  } catch (const std::bad_alloc&) {
    throw Exception("Cannot save " + Quoted(FFile) + ": not enough memory");
  }
  file.Commit();
}

void TPngWriter::CheckWritable(const TPngImage& AImage) const {
  const std::string cannot = "Cannot save " + Quoted(FFile) + ": ";
  if (AImage.Width() == 0 || AImage.Height() == 0)
    throw Exception(cannot + "an image of " + std::to_string(AImage.Width()) + " x " +
                    std::to_string(AImage.Height()) + " pixels has nothing to save");
  for (const TPngChunk& chunk : AImage.Chunks())
    if (!Writes(chunk.Name)) throw Exception(cannot + "\"" + chunk.Name + "\" is not an ancillary chunk name");
}

void TPngWriter::Encode(const TPngImage& AImage, std::FILE* AFile) const {
  TPngStruct png(TPngStruct::TDirection::Write);
  png.SetWarningPolicy(HarmlessWarning, nullptr);
  png_structp p = png.Png();
  png_infop info = png.Info();
  std::vector<png_unknown_chunk> chunks = UnknownChunks(AImage.Chunks());
  TRowSource source(AImage);
  if (!png.Try([&] {
        WriteHeader(p, info, AImage, AFile, chunks);
        WriteRows(p, info, source, AImage.Height());
      }))
    throw Exception("Cannot save " + Quoted(FFile) + ": " + png.Error());
}
