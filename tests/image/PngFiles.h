#pragma once

// PNG files at the byte level for the reader and writer tests: chunks are
// walked and built here with zlib alone, so the tests do not see a file
// through the code they check.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "image/PngImage.h"
#include "rtl/Errors.h"

inline void PrintTo(const TPngChunk& AChunk, std::ostream* AOut) {
  static const char* const places[] = {"before PLTE", "before IDAT", "after IDAT"};
  *AOut << AChunk.Name << " of " << AChunk.Data.size() << " bytes " << places[static_cast<int>(AChunk.Place)];
}

namespace pngfiles {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

inline const fs::path Suite = fs::path(BRIXEL_TEST_DATA) / "pngsuite";

struct TRawChunk {
  std::string Name;
  TBytes Data;
  friend bool operator==(const TRawChunk&, const TRawChunk&) = default;
};

inline TBytes ReadBytes(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& AFile, const TBytes& ABytes) {
  std::ofstream(AFile, std::ios::binary).write(reinterpret_cast<const char*>(ABytes.data()), ABytes.size());
}

inline uint32_t Big32(const uint8_t* AData) {
  return uint32_t{AData[0]} << 24 | uint32_t{AData[1]} << 16 | uint32_t{AData[2]} << 8 | AData[3];
}

inline void PutBig32(TBytes& AOut, uint32_t AValue) {
  for (int shift = 24; shift >= 0; shift -= 8) AOut.push_back(static_cast<uint8_t>(AValue >> shift));
}

// The chunks of a whole, well-formed file, signature skipped.
inline std::vector<TRawChunk> Chunks(const TBytes& AFile) {
  std::vector<TRawChunk> chunks;
  for (size_t at = 8; at + 12 <= AFile.size();) {
    const uint32_t length = Big32(&AFile[at]);
    chunks.push_back({std::string(AFile.begin() + at + 4, AFile.begin() + at + 8),
                      TBytes(AFile.begin() + at + 8, AFile.begin() + at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}

inline TBytes PngBytes(const std::vector<TRawChunk>& AChunks) {
  TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const TRawChunk& chunk : AChunks) {
    PutBig32(out, static_cast<uint32_t>(chunk.Data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), chunk.Name.begin(), chunk.Name.end());
    out.insert(out.end(), chunk.Data.begin(), chunk.Data.end());
    PutBig32(out, static_cast<uint32_t>(crc32(0, &out[typeAt], static_cast<uInt>(out.size() - typeAt))));
  }
  return out;
}

inline TRawChunk Ihdr(uint32_t AWidth, uint32_t AHeight, uint8_t ABitDepth, uint8_t AColorType) {
  TRawChunk ihdr{"IHDR", {}};
  PutBig32(ihdr.Data, AWidth);
  PutBig32(ihdr.Data, AHeight);
  ihdr.Data.insert(ihdr.Data.end(), {ABitDepth, AColorType, 0, 0, 0});
  return ihdr;
}

inline TBytes Deflate(const TBytes& AData) {
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  TBytes out(size);
  EXPECT_EQ(compress(out.data(), &size, AData.data(), static_cast<uLong>(AData.size())), Z_OK);
  out.resize(size);
  return out;
}

inline TBytes Inflate(const TBytes& AData, size_t ASize) {
  TBytes out(ASize);
  uLongf size = static_cast<uLongf>(ASize);
  EXPECT_EQ(uncompress(out.data(), &size, AData.data(), static_cast<uLong>(AData.size())), Z_OK);
  EXPECT_EQ(size, ASize);
  return out;
}

// A file that claims a huge image but holds a tiny one.
inline TBytes Claiming(uint32_t AWidth, uint32_t AHeight) {
  return PngBytes({Ihdr(AWidth, AHeight, 8, 6), {"IDAT", Deflate({0, 1, 2, 3, 4})}, {"IEND", {}}});
}

// AData deflated and then, in the same stream, AMebibytes MiB of zero bytes:
// a small file that inflates to gigabytes. The zeros are one flushed block,
// compressed once and repeated, which is valid since a full flush leaves
// nothing for the next block to refer back to.
inline TBytes DeflateWithZeros(const TBytes& AData, uint32_t AMebibytes) {
  const TBytes zeros(1 << 20, 0);
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  const auto compress = [&](const TBytes& AInput, int AFlush) {
    TBytes out(deflateBound(&stream, static_cast<uLong>(AInput.size())) + 64);
    stream.next_in = const_cast<Bytef*>(AInput.data());
    stream.avail_in = static_cast<uInt>(AInput.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(deflate(&stream, AFlush), Z_STREAM_ERROR);
    out.resize(out.size() - stream.avail_out);
    return out;
  };
  TBytes out = compress(AData, Z_FULL_FLUSH);
  const TBytes block = compress(zeros, Z_FULL_FLUSH);
  const TBytes end = compress({}, Z_FINISH);
  deflateEnd(&stream);
  uLong adler = adler32(adler32(1, AData.data(), static_cast<uInt>(AData.size())), zeros.data(), zeros.size());
  const uLong zerosAdler = adler32(1, zeros.data(), static_cast<uInt>(zeros.size()));
  out.insert(out.end(), block.begin(), block.end());
  for (uint32_t i = 1; i < AMebibytes; ++i) {
    out.insert(out.end(), block.begin(), block.end());
    adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(zeros.size()));
  }
  out.insert(out.end(), end.begin(), end.end() - 4);
  PutBig32(out, static_cast<uint32_t>(adler));
  return out;
}

inline std::string Text(const TBytes& ABytes) { return std::string(ABytes.begin(), ABytes.end()); }
inline TBytes Bytes(const std::string& AText) { return TBytes(AText.begin(), AText.end()); }

// The message of the Exception that AAction raises; "(no error)" when it raises none.
template <class TAction>
std::string ErrorOf(TAction&& AAction) {
  try {
    AAction();
  } catch (const Exception& error) {
    return error.what();
  }
  return "(no error)";
}

// Size, colour plane and alpha plane; not the colour type or depth.
inline void ExpectSamePlanes(const TPngImage& AImage, const TPngImage& AReference) {
  ASSERT_EQ(AImage.Width(), AReference.Width());
  ASSERT_EQ(AImage.Height(), AReference.Height());
  ASSERT_EQ(AImage.Transparent(), AReference.Transparent());
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    ASSERT_TRUE(std::equal(AImage.Scanline(y), AImage.Scanline(y) + 3 * AImage.Width(), AReference.Scanline(y)))
        << "colour row " << y;
    if (AImage.Transparent()) {
      ASSERT_TRUE(std::equal(AImage.AlphaScanline(y), AImage.AlphaScanline(y) + AImage.Width(),
                             AReference.AlphaScanline(y)))
          << "alpha row " << y;
    }
  }
}

inline bool PassesPngcheck(const fs::path& AFile) {
  return std::system(("pngcheck -q '" + AFile.string() + "' > /dev/null").c_str()) == 0;
}

// A folder of its own for one test, removed with everything in it.
class TTempDir {
 public:
  TTempDir() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    FPath = fs::temp_directory_path() / ("brixel-png-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(FPath);
    fs::create_directories(FPath);
  }
  ~TTempDir() {
    std::error_code ignored;
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(FPath, ignored);
  }
  const fs::path& Path() const { return FPath; }
  fs::path operator/(const std::string& AName) const { return FPath / AName; }

 private:
  fs::path FPath;
};

}  // namespace pngfiles
