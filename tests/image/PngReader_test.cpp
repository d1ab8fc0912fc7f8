/*
 * Loads PNG files through TPngImage and checks the pixels, the chunks kept and the messages of
 * refusals. Sound suite files are held against their own bytes or against a second file with the
 * same picture; other files are mostly built from chunks with the pngfiles helpers, written into a
 * folder of the test's own and loaded from there. Loaded returns the image of a file that must
 * load, LoadError the message of one that must not. Some tests save the image and load it again,
 * since chunks must survive that trip, and some bound the memory a refusal may cost.
 */
#include "image/PngReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>

#include "image/PngFiles.h"
#include "image/PngImage.h"
#include "rtl/Errors.h"
#include "rtl/ScopeExit.h"
#include "support/Memory.h"

namespace {

using namespace pngfiles;
using memory::PeakGrowthKiB;
using memory::UnderAddressSanitizer;
using testing::HasSubstr;

// Names starting with 'x' are the damaged files, and ACorrupt picks that group or the rest. The
// set sorts them, so the tests keep their order whatever order the folder is read in. The
// instantiations call this at registration, before a test runs.
std::vector<std::string> SuiteFiles(bool ACorrupt) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Suite))
    if (entry.path().extension() == ".png" && (entry.path().filename().string()[0] == 'x') == ACorrupt)
      names.insert(entry.path().filename().string());
  return {names.begin(), names.end()};
}

std::string FileTestName(const testing::TestParamInfo<std::string>& AInfo) {
  return fs::path(AInfo.param).stem().string();
}

std::unique_ptr<TPngImage> Loaded(const fs::path& AFile) {
  auto image = std::make_unique<TPngImage>();
  image->LoadFromFile(AFile);
  return image;
}

// ErrorOf turns a load that succeeds into "(no error)", which fails the comparison with a readable
// text. It catches Exception alone, so an error of another kind escapes and fails the test too.
std::string LoadError(const fs::path& AFile) {
  TPngImage image;
  return ErrorOf([&] { image.LoadFromFile(AFile); });
}

struct TRgba {
  int R, G, B, A;
  friend bool operator==(const TRgba&, const TRgba&) = default;
  friend void PrintTo(const TRgba& APixel, std::ostream* AOut) {
    *AOut << "(" << APixel.R << ", " << APixel.G << ", " << APixel.B << ", " << APixel.A << ")";
  }
};

// Alpha is 255 for an image without an alpha plane.
TRgba At(const TPngImage& AImage, int32_t AX, int32_t AY) {
  const uint8_t* bgr = AImage.Scanline(AY) + 3 * AX;
  return {bgr[2], bgr[1], bgr[0], AImage.Transparent() ? AImage.AlphaScanline(AY)[AX] : 255};
}

// ---- every valid PngSuite file ----

class ValidSuiteFile : public testing::TestWithParam<std::string> {};

TEST_P(ValidSuiteFile, LoadsAsTruecolourOfItsSizeAndDepth) {
  const std::vector<TRawChunk> chunks = Chunks(ReadBytes(Suite / GetParam()));
  // IHDR comes first in a PNG: width in bytes 0 to 3, height in 4 to 7, then bit depth and colour
  // type. The expected values come from there, so the suite needs no table of them.
  const uint8_t* ihdr = chunks.front().Data.data();
  const int depth = ihdr[8], type = ihdr[9];
  const bool hasTrns = std::any_of(chunks.begin(), chunks.end(), [](const TRawChunk& c) { return c.Name == "tRNS"; });

  const auto image = Loaded(Suite / GetParam());
  EXPECT_EQ(image->Width(), static_cast<int32_t>(Big32(ihdr)));
  EXPECT_EQ(image->Height(), static_cast<int32_t>(Big32(ihdr + 4)));
  // The 4 in the colour type marks an alpha channel; tRNS brings transparency to types without
  // one. Either must end in an alpha plane.
  EXPECT_EQ(image->ColorType(), (type & 4) || hasTrns ? COLOR_RGBALPHA : COLOR_RGB);
  EXPECT_EQ(image->BitDepth(), depth == 16 ? 16 : 8);
  EXPECT_EQ(image->AlphaScanline(0) != nullptr, image->Transparent());
  // The 2 in the colour type means colour. Palette files are type 3 and have that bit too, so they
  // are left out: their entries may be coloured.
  if ((type & 2) == 0)  // grey stays grey
    for (int32_t y = 0; y < image->Height(); ++y)
      for (int32_t x = 0; x < image->Width(); ++x) {
        const TRgba pixel = At(*image, x, y);
        ASSERT_TRUE(pixel.R == pixel.G && pixel.G == pixel.B) << x << ", " << y;
      }
}

// Chunks whose meaning the conversion to truecolour changes are dropped;
// the others keep their order and place (before or after the image data).
TEST_P(ValidSuiteFile, KeepsTheAncillaryChunksThatStayTrue) {
  const std::set<std::string> dropped = {"bKGD", "sBIT", "hIST", "sPLT", "tRNS"};
  std::vector<TPngChunk> expected;
  // The place moves on at the first IDAT and not at PLTE, so no chunk is expected as BeforeIDAT.
  TChunkPlace place = TChunkPlace::BeforePLTE;
  for (const TRawChunk& chunk : Chunks(ReadBytes(Suite / GetParam()))) {
    if (chunk.Name == "IDAT") place = TChunkPlace::AfterIDAT;
    if (std::islower(chunk.Name[0]) && !dropped.contains(chunk.Name)) expected.push_back({chunk.Name, chunk.Data, place});
  }
  EXPECT_EQ(Loaded(Suite / GetParam())->Chunks(), expected);
}

INSTANTIATE_TEST_SUITE_P(PngSuite, ValidSuiteFile, testing::ValuesIn(SuiteFiles(false)), FileTestName);

// ---- files that hold the same picture in other forms ----

struct TSamePicture {
  std::string File, Reference;
  friend void PrintTo(const TSamePicture& ACase, std::ostream* AOut) { *AOut << ACase.File << " ~ " << ACase.Reference; }
};

std::vector<TSamePicture> SamePictures() {
  std::vector<TSamePicture> pairs = {
      {"oi1n0g16.png", "basn0g16.png"},  // image data split over several IDAT chunks
      {"oi9n2c16.png", "basn2c16.png"},
      {"cs5n3p08.png", "cs5n2c08.png"},  // palette as the same RGB
      {"cs8n3p08.png", "cs8n2c08.png"},
      {"cs3n2c16.png", "cs8n2c08.png"},  // a 16-bit file keeps the high byte of each sample
      {"tbbn2c16.png", "tbrn2c08.png"},  // transparent colour at 16 and 8 bits
  };
  for (const std::string& file : SuiteFiles(false)) {  // Adam7 interlaced against not interlaced
    std::string reference = file;
    // The fourth letter of a suite name tells interlaced from not: basi0g01.png is paired with
    // basn0g01.png. A file whose partner is missing adds no pair.
    reference[3] = 'n';
    if (file[3] == 'i' && fs::exists(Suite / reference)) pairs.push_back({file, reference});
  }
  return pairs;
}

class SamePicture : public testing::TestWithParam<TSamePicture> {};

TEST_P(SamePicture, LoadsToTheSamePlanes) {
  ExpectSamePlanes(*Loaded(Suite / GetParam().File), *Loaded(Suite / GetParam().Reference));
}

INSTANTIATE_TEST_SUITE_P(PngSuite, SamePicture, testing::ValuesIn(SamePictures()),
                         [](const testing::TestParamInfo<TSamePicture>& AInfo) {
                           // The name uses File alone, so a file may stand on the left of one pair
                           // at most: gtest refuses duplicate names.
                           return fs::path(AInfo.param.File).stem().string();
                         });

// ---- pixels known from the files' own bytes ----

struct TKnownPixel {
  const char* File;
  int32_t X, Y;
  TRgba Expected;
  const char* Shows;
  friend void PrintTo(const TKnownPixel& ACase, std::ostream* AOut) { *AOut << ACase.File << ": " << ACase.Shows; }
};

class KnownPixel : public testing::TestWithParam<TKnownPixel> {};

TEST_P(KnownPixel, HasItsValue) { EXPECT_EQ(At(*Loaded(Suite / GetParam().File), GetParam().X, GetParam().Y), GetParam().Expected); }

// A grey sample below 8 bits is scaled to the full range: 2 of 3 gives 2 * 255 / 3 = 170, and 1 of
// 15 gives 17. A 16-bit sample loses its low byte: 0x39CE becomes 0x39 = 57, where rounding 14798
// / 257 would give 58. The 0x11A7 case tells the two apart as well, with 17 against 18.
INSTANTIATE_TEST_SUITE_P(
    PngSuite, KnownPixel,
    testing::Values(TKnownPixel{"basn0g01.png", 0, 0, {255, 255, 255, 255}, "1-bit grey 1 is white"},
                    TKnownPixel{"basn0g01.png", 31, 0, {0, 0, 0, 255}, "1-bit grey 0 is black"},
                    TKnownPixel{"basn0g02.png", 8, 0, {170, 170, 170, 255}, "2-bit grey 2 scaled to 170"},
                    TKnownPixel{"basn0g04.png", 5, 3, {17, 17, 17, 255}, "4-bit grey 1 scaled to 17"},
                    TKnownPixel{"basn3p02.png", 3, 3, {0, 0, 255, 255}, "2-bit palette entry"},
                    TKnownPixel{"basn3p08.png", 4, 2, {34, 18, 0, 255}, "8-bit palette entry"},
                    TKnownPixel{"basn4a08.png", 9, 4, {222, 222, 222, 74}, "grey with alpha"},
                    TKnownPixel{"basn4a16.png", 2, 1, {17, 17, 17, 16}, "16-bit grey 0x11A7, alpha 0x1085"},
                    TKnownPixel{"basn6a16.png", 24, 0, {57, 255, 0, 0}, "16-bit red 0x39CE: high byte, not rounded"},
                    TKnownPixel{"tbbn0g04.png", 0, 0, {255, 255, 255, 0}, "grey transparent colour"},
                    TKnownPixel{"tbbn0g04.png", 16, 16, {153, 153, 153, 255}, "grey other colour opaque"},
                    TKnownPixel{"tbwn0g16.png", 0, 0, {255, 255, 255, 0}, "16-bit grey transparent colour"},
                    TKnownPixel{"tbrn2c08.png", 0, 0, {255, 255, 255, 0}, "RGB transparent colour"},
                    TKnownPixel{"tbbn3p08.png", 0, 0, {255, 255, 255, 0}, "palette entry with alpha 0"},
                    TKnownPixel{"tbbn3p08.png", 16, 16, {158, 158, 158, 255}, "palette entry without alpha"}),
    [](const testing::TestParamInfo<TKnownPixel>& AInfo) {
      // Some files occur more than once, so the index keeps the names unique.
      return fs::path(AInfo.param.File).stem().string() + "_" + std::to_string(AInfo.index);
    });

// ---- chunks in every place, made for the test ----

std::vector<TRawChunk> PaletteFileWithChunks() {
  // Two pixels of a palette image: the data is filter byte 0 and the indices 0 and 1. tRNS has one
  // entry, so the first colour gets alpha 0 and the second, without an entry, 255. Texts with zero
  // bytes need an explicit length, such as 9 for the first, since a plain literal would end at its
  // first zero.
  return {Ihdr(2, 1, 8, 3),
          {"tEXt", Bytes(std::string("Title\0Map", 9))},
          {"prVt", Bytes("safe to copy")},
          {"sBIT", {8, 8, 8}},
          {"PLTE", {10, 20, 30, 40, 50, 60}},
          {"bKGD", {1}},
          {"tRNS", {0}},
          {"pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}},
          {"prVT", Bytes("unsafe to copy")},
          {"IDAT", Deflate({0, 0, 1})},
          {"tIME", {7, 234, 12, 15, 2, 54, 25}},
          {"iTXt", Bytes(std::string("Comment\0\0\0\0\0late", 17))},
          {"IEND", {}}};
}

TEST(PngReader, KeepsChunksInTheirPlacesAndDropsWhatConversionMakesWrong) {
  TTempDir dir;
  WriteBytes(dir / "chunks.png", PngBytes(PaletteFileWithChunks()));
  const auto image = Loaded(dir / "chunks.png");

  // pHYs stood after PLTE but is expected before it. prVT goes because its capital last letter
  // means unsafe to copy once the image data changes; prVt differs in that letter alone and stays.
  const std::vector<TPngChunk> expected = {
      {"tEXt", Bytes(std::string("Title\0Map", 9)), TChunkPlace::BeforePLTE},
      {"prVt", Bytes("safe to copy"), TChunkPlace::BeforePLTE},
      {"pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}, TChunkPlace::BeforePLTE},
      {"tIME", {7, 234, 12, 15, 2, 54, 25}, TChunkPlace::AfterIDAT},
      {"iTXt", Bytes(std::string("Comment\0\0\0\0\0late", 17)), TChunkPlace::AfterIDAT}};
  EXPECT_EQ(image->Chunks(), expected);
  EXPECT_EQ(At(*image, 0, 0), (TRgba{10, 20, 30, 0}));
  EXPECT_EQ(At(*image, 1, 0), (TRgba{40, 50, 60, 255}));
}

TEST(PngReader, KeepsAnIccProfileOnlyWhereTheColoursStayItsOwn) {
  // The chunk is a name, its closing zero and a compression method with no profile data behind it,
  // and it is kept in the RGB file all the same. The grey file becomes RGB on loading, where a
  // grey profile would no longer fit.
  const TRawChunk iccp = {"iCCP", Bytes(std::string("ICC\0\0", 5))};
  TTempDir dir;
  WriteBytes(dir / "grey.png", PngBytes({Ihdr(1, 1, 8, 0), iccp, {"IDAT", Deflate({0, 7})}, {"IEND", {}}}));
  WriteBytes(dir / "rgb.png", PngBytes({Ihdr(1, 1, 8, 2), iccp, {"IDAT", Deflate({0, 1, 2, 3})}, {"IEND", {}}}));
  EXPECT_TRUE(Loaded(dir / "grey.png")->Chunks().empty());
  EXPECT_EQ(Loaded(dir / "rgb.png")->Chunks(), (std::vector<TPngChunk>{{"iCCP", iccp.Data, TChunkPlace::BeforePLTE}}));
}

// A chunk before the image data reads as before PLTE also after a palette:
// the image is saved without one, so a reload of the saved file must find
// every chunk where the first load did.
TEST(PngReader, ChunksOfAPaletteFileKeepTheirPlacesThroughASave) {
  TTempDir dir;
  WriteBytes(dir / "palette.png", PngBytes(PaletteFileWithChunks()));
  const auto first = Loaded(dir / "palette.png");
  first->SaveToFile(dir / "saved.png");
  EXPECT_EQ(Loaded(dir / "saved.png")->Chunks(), first->Chunks());
}

// The file of one grey pixel with AChunks before its image data.
TBytes GreyPixelWith(const std::vector<TRawChunk>& AChunks) {
  std::vector<TRawChunk> chunks = {Ihdr(1, 1, 8, 0)};
  chunks.insert(chunks.end(), AChunks.begin(), AChunks.end());
  chunks.push_back({"IDAT", Deflate({0, 7})});
  chunks.push_back({"IEND", {}});
  return PngBytes(chunks);
}

struct TManyChunks {
  const char* Name;
  int Count;
  size_t TextSize;
  friend void PrintTo(const TManyChunks& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class ManyChunks : public testing::TestWithParam<TManyChunks> {};

TEST_P(ManyChunks, AreAllKeptThroughASave) {
  std::vector<TRawChunk> chunks;
  // The number makes each text its own, so a lost, repeated or swapped chunk shows at its index.
  // The zero byte is added as a string of length one because it would end a literal.
  for (int i = 0; i < GetParam().Count; ++i)
    chunks.push_back({"tEXt", Bytes("Comment" + std::string(1, '\0') + std::to_string(i) +
                                    std::string(GetParam().TextSize, 'a'))});
  TTempDir dir;
  WriteBytes(dir / "chunks.png", GreyPixelWith(chunks));
  const auto first = Loaded(dir / "chunks.png");
  ASSERT_EQ(first->Chunks().size(), chunks.size());
  for (size_t i = 0; i < chunks.size(); ++i) ASSERT_EQ(first->Chunks()[i].Data, chunks[i].Data) << i;
  first->SaveToFile(dir / "saved.png");
  EXPECT_EQ(Loaded(dir / "saved.png")->Chunks(), first->Chunks());
}

// The 50 MB text and the 1200 small ones exceed limits that libpng usually sets by default, 8 MB
// for a chunk and 1000 chunks kept, so the reader cannot rest on those. 65536 chunks is the most
// it keeps, and that count itself must still pass.
INSTANTIATE_TEST_SUITE_P(Chunks, ManyChunks,
                         testing::Values(TManyChunks{"LargeText", 1, 50'000'000}, TManyChunks{"ManyTexts", 1200, 10},
                                         TManyChunks{"AsManyAsAreKept", 65536, 0}),
                         [](const testing::TestParamInfo<TManyChunks>& AInfo) { return std::string(AInfo.param.Name); });

// The file of one grey pixel with ACount chunks "prVt" of ASize zero bytes
// before its image data, written with holes: it costs no disk space and
// reads fast.
void WriteZeroChunks(const fs::path& AFile, int ACount, size_t ASize) {
  const TBytes zeros(1 << 20, 0);
  // A chunk's CRC covers its type and data but not its length, so it starts with the four letters.
  // The zeros are fed in pieces of 1 MiB and min cuts the last: 200,000,000 bytes take 190 full
  // pieces and one of 770,560.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>("prVt"), 4);
  for (size_t done = 0; done < ASize; done += zeros.size())
    crc = crc32(crc, zeros.data(), static_cast<uInt>(std::min(zeros.size(), ASize - done)));
  const TBytes file = GreyPixelWith({});
  const size_t idatAt = 8 + 25;  // after the signature and IHDR
  std::ofstream out(AFile, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), idatAt);
  for (int i = 0; i < ACount; ++i) {
    TBytes header, end;
    PutBig32(header, static_cast<uint32_t>(ASize));
    header.insert(header.end(), {'p', 'r', 'V', 't'});
    PutBig32(end, static_cast<uint32_t>(crc));
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    // Seeking past the end leaves a gap that reads as zeros. The CRC written next is what makes
    // the file reach over it, so a write has to follow.
    out.seekp(static_cast<std::streamoff>(ASize), std::ios::cur);
    out.write(reinterpret_cast<const char*>(end.data()), end.size());
  }
  out.write(reinterpret_cast<const char*>(file.data() + idatAt), static_cast<std::streamsize>(file.size() - idatAt));
}

TEST(PngReader, RefusesChunksBeyondItsBudget) {
  TTempDir dir;
  // Either chunk alone is within the 268,435,456 bytes; the two make 270,000,000, so it is the sum
  // that must be counted.
  WriteZeroChunks(dir / "chunks.png", 2, 135'000'000);
  EXPECT_EQ(LoadError(dir / "chunks.png"), '"' + (dir / "chunks.png").string() +
                                                "\" is too large: its ancillary chunks hold more than 268435456 bytes");
}

// Each chunk costs its bookkeeping, however little of the file it takes: two
// million empty chunks, 24 MB of file, would cost far more memory.
TEST(PngReader, RefusesMoreChunksThanItKeepsAtACostThatFollowsTheFile) {
  const TBytes pixel = GreyPixelWith({}), chunk = PngBytes({{"prVt", {}}});
  const size_t idatAt = 8 + 25;  // after the signature and IHDR
  TBytes file(pixel.begin(), pixel.begin() + idatAt);
  file.reserve(pixel.size() + 2'000'000 * (chunk.size() - 8));
  // PngBytes puts the 8-byte signature first, so the chunk's own 12 bytes start at 8.
  for (int i = 0; i < 2'000'000; ++i) file.insert(file.end(), chunk.begin() + 8, chunk.end());
  file.insert(file.end(), pixel.begin() + idatAt, pixel.end());
  TTempDir dir;
  WriteBytes(dir / "chunks.png", file);
  file = {};

  std::string message;
  const int64_t growth = PeakGrowthKiB([&] { message = LoadError(dir / "chunks.png"); });
  // The message is checked before the skip, so a build with AddressSanitizer still tests the
  // refusal.
  EXPECT_EQ(message, '"' + (dir / "chunks.png").string() + "\" is too large: it has more than 65536 ancillary chunks");
  if (UnderAddressSanitizer) GTEST_SKIP() << "memory measured without AddressSanitizer only";
  EXPECT_LT(growth, 64 * 1024) << "KiB";
}

// Memory runs out for the planes of a large image, or for a large chunk.
TEST(PngReader, NamesTheFileWhenMemoryRunsOut) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
  TTempDir dir;
  // 16384 x 16384 is exactly 2^28 pixels, so the size is accepted and memory for the planes is
  // needed: 768 MiB for colour alone against the 128 MiB left below. The chunk of 200,000,000
  // bytes is within the chunk budget but also more than 128 MiB.
  WriteBytes(dir / "planes.png", Claiming(16384, 16384));
  WriteZeroChunks(dir / "chunk.png", 1, 200'000'000);
  rlimit previous{};
  getrlimit(RLIMIT_AS, &previous);
  // The limit is the address space in use, in KiB, plus 131,072 KiB, shifted to bytes. The hard
  // limit stays as it was, since an unprivileged process could not raise it again.
  const rlimit limit{static_cast<rlim_t>(memory::StatusKiB("VmSize:") + (128 << 10)) << 10, previous.rlim_max};
  for (const char* name : {"planes.png", "chunk.png"}) {
    std::string message;
    {
      setrlimit(RLIMIT_AS, &limit);
      // Lifts the limit when this block ends, also on an exception, so that the comparison below
      // has memory to work with.
      const rtl::TScopeExit unlimit([&] { setrlimit(RLIMIT_AS, &previous); });
      message = LoadError(dir / name);
    }
    EXPECT_EQ(message, "Cannot read \"" + (dir / name).string() + "\": not enough memory");
  }
}

// A chunk whose name has the reserved bit set (third letter lower case) is
// not one the writer may write, so it is left: the map must stay savable.
TEST(PngReader, LeavesChunksItCouldNotWriteAgain) {
  TTempDir dir;
  // The names differ in the third letter alone; by their other letters both are ancillary and safe
  // to copy, so the reserved bit decides.
  WriteBytes(dir / "reserved.png", GreyPixelWith({{"abcd", Bytes("reserved")}, {"abCd", Bytes("kept")}}));
  const auto image = Loaded(dir / "reserved.png");
  EXPECT_EQ(image->Chunks(), (std::vector<TPngChunk>{{"abCd", Bytes("kept"), TChunkPlace::BeforePLTE}}));
  image->SaveToFile(dir / "saved.png");
  EXPECT_EQ(Loaded(dir / "saved.png")->Chunks(), image->Chunks());
}

// Each damaged chunk is dropped; the image and the sound chunks load.
TEST(PngReader, DropsAncillaryChunksWithAWrongCrc) {
  // The first three chunks carry 5 bytes and take 17 each, so the flipped bytes 49 and 83 are the
  // last CRC bytes of the first and third chunk; the second and fourth stay whole. One damaged
  // chunk is of a standard type, the other private.
  TBytes file = GreyPixelWith({{"tEXt", Bytes(std::string("A\0one", 5))},
                               {"tEXt", Bytes(std::string("B\0two", 5))},
                               {"prVt", Bytes("three")},
                               {"tEXt", Bytes(std::string("C\0four", 6))}});
  // The CRCs end the first, second and third chunk after IHDR's 33 bytes.
  for (const size_t crcEnd : {8 + 25 + 17, 8 + 25 + 17 + 17 + 17})
    file[crcEnd - 1] ^= 1;
  TTempDir dir;
  WriteBytes(dir / "crc.png", file);
  const auto image = Loaded(dir / "crc.png");
  EXPECT_EQ(image->Chunks(), (std::vector<TPngChunk>{{"tEXt", Bytes(std::string("B\0two", 5)), TChunkPlace::BeforePLTE},
                                                     {"tEXt", Bytes(std::string("C\0four", 6)), TChunkPlace::BeforePLTE}}));
  EXPECT_EQ(At(*image, 0, 0), (TRgba{7, 7, 7, 255}));
}

// ---- errors ----

class CorruptSuiteFile : public testing::TestWithParam<std::string> {};

TEST_P(CorruptSuiteFile, RaisesOneErrorNamingTheFile) {
  const fs::path file = Suite / GetParam();
  const std::string message = LoadError(file);
  EXPECT_THAT(message, HasSubstr('"' + file.string() + "\" is "));
  EXPECT_TRUE(message.find("is damaged: ") != std::string::npos || message.ends_with("is not a PNG file")) << message;
}

INSTANTIATE_TEST_SUITE_P(PngSuite, CorruptSuiteFile, testing::ValuesIn(SuiteFiles(true)), FileTestName);

struct TBadFile {
  const char* Name;
  std::function<void(const fs::path&)> Make;
  std::string Before, After;  // the message around the quoted file name
  friend void PrintTo(const TBadFile& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

auto Writing(TBytes ABytes) {
  // The bytes are captured by value because the parameters are made at registration and the lambda
  // runs later, in its test.
  return [ABytes](const fs::path& AFile) { WriteBytes(AFile, ABytes); };
}

TBytes FirstBytes(const fs::path& AFile, size_t ACount) {
  TBytes bytes = ReadBytes(AFile);
  bytes.resize(ACount);
  return bytes;
}

const std::string TooLarge = " pixels (at most 65536 pixels wide and 268435456 in all)";

class BadFile : public testing::TestWithParam<TBadFile> {};

TEST_P(BadFile, RaisesAClearError) {
  TTempDir dir;
  const fs::path file = dir / "map.png";
  GetParam().Make(file);
  EXPECT_EQ(LoadError(file), GetParam().Before + '"' + file.string() + '"' + GetParam().After);
}

// Claiming gives a header with a tiny body, so the cases that are too large must be refused by the
// header. 65536 x 65536 is 2^32 and would be 0 in 32 bits; 0x7FFFFFFF is the largest width PNG
// allows. A grey tRNS holds one value of two bytes, and here it gets three.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFile,
    testing::Values(
        TBadFile{"Missing", [](const fs::path&) {}, "Cannot open ", ": No such file or directory"},
        // Refused by their kind, without a byte read or a wait for a writer.
        TBadFile{"Folder", [](const fs::path& AFile) { fs::create_directory(AFile); }, "",
                 " is not a PNG file: it is a folder"},
        TBadFile{"Pipe", [](const fs::path& AFile) { ASSERT_EQ(mkfifo(AFile.c_str(), 0600), 0); }, "",
                 " is not a PNG file: it is a pipe"},
        TBadFile{"Device", [](const fs::path& AFile) { fs::create_symlink("/dev/zero", AFile); }, "",
                 " is not a PNG file: it is a device"},
        TBadFile{"Empty", Writing({}), "", " is not a PNG file"},
        TBadFile{"Text", Writing(Bytes("just some text, not an image")), "", " is not a PNG file"},
        TBadFile{"Truncated", Writing(FirstBytes(Suite / "basn2c08.png", 100)), "",
                 " is damaged: the file ends too early"},
        TBadFile{"TooWide", Writing(Claiming(70000, 10)), "", " is too large: 70000 x 10" + TooLarge},
        TBadFile{"TooManyPixels", Writing(Claiming(65536, 65536)), "", " is too large: 65536 x 65536" + TooLarge},
        TBadFile{"LargestPngWidth", Writing(Claiming(0x7FFFFFFF, 1)), "", " is too large: 2147483647 x 1" + TooLarge},
        // libpng would inflate every byte of the surplus.
        TBadFile{"InflatesFarPastTheImage",
                 Writing(PngBytes({Ihdr(1, 1, 8, 0), {"IDAT", DeflateWithZeros({0, 7}, 256)}, {"IEND", {}}})), "",
                 " is damaged: the image data holds far more than the image"},
        // libpng would skip it with a warning: the transparency would be lost.
        TBadFile{"BrokenTransparency", Writing(GreyPixelWith({{"tRNS", {0, 7, 0}}})), "", " is damaged: tRNS: invalid"}),
    [](const testing::TestParamInfo<TBadFile>& AInfo) { return std::string(AInfo.param.Name); });

// ---- files whose header claims far more than their data holds ----

struct TClaim {
  const char* Name;
  uint32_t Width, Height;
  uint8_t Depth, ColorType, Interlace;
  friend void PrintTo(const TClaim& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

// The header's image, and then the first row of its first pass only.
TBytes OneRowOf(const TClaim& AClaim) {
  TRawChunk ihdr = Ihdr(AClaim.Width, AClaim.Height, AClaim.Depth, AClaim.ColorType);
  ihdr.Data.back() = AClaim.Interlace;
  const int channels = AClaim.ColorType == 6 ? 4 : AClaim.ColorType == 2 ? 3 : AClaim.ColorType == 4 ? 2 : 1;
  // The first pass of Adam7 takes every eighth column from column 0, so 16384 columns give 2048,
  // and rounding up keeps one for a width of 1.
  const uint32_t columns = AClaim.Interlace ? (AClaim.Width + 7) / 8 : AClaim.Width;
  // One filter byte and then the samples, their bits rounded up to bytes: 65536 one-bit palette
  // indices make 1 + 8192 bytes. The fill 0x5A is no filter type, so the first byte is set to 0.
  TBytes row(1 + (size_t{columns} * channels * AClaim.Depth + 7) / 8, 0x5A);
  row[0] = 0;
  std::vector<TRawChunk> chunks = {ihdr, {"IDAT", Deflate(row)}, {"IEND", {}}};
  // A palette image needs PLTE before IDAT; two entries cover both values of a one-bit index.
  if (AClaim.ColorType == 3) chunks.insert(chunks.begin() + 1, {"PLTE", {0, 0, 0, 255, 255, 255}});
  return PngBytes(chunks);
}

class ClaimedImage : public testing::TestWithParam<TClaim> {};

TEST_P(ClaimedImage, IsRefusedAtACostThatFollowsItsData) {
  TTempDir dir;
  WriteBytes(dir / "claim.png", OneRowOf(GetParam()));
  std::string message;
  const int64_t growth = PeakGrowthKiB([&] { message = LoadError(dir / "claim.png"); });
  // The refusal must come from data that runs out, and before memory for the claimed planes is
  // used: at least 768 MiB against the 64 MiB allowed.
  EXPECT_THAT(message, HasSubstr(" is damaged: "));
  if (UnderAddressSanitizer) GTEST_SKIP() << "memory measured without AddressSanitizer only";
  EXPECT_LT(growth, 64 * 1024) << "KiB";
}

// All five claim exactly 2^28 pixels, the most that is accepted, such as 65536 x 4096, so none is
// turned away for its size.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ClaimedImage,
    testing::Values(TClaim{"Rgba16384", 16384, 16384, 8, 6, 0}, TClaim{"Rgba16384Interlaced", 16384, 16384, 8, 6, 1},
                    TClaim{"Rgb16Bit16384", 16384, 16384, 16, 2, 0},
                    TClaim{"GreyColumnInterlaced", 1, 1u << 28, 8, 0, 1},
                    TClaim{"PaletteRow65536", 65536, 4096, 1, 3, 0}),
    [](const testing::TestParamInfo<TClaim>& AInfo) { return std::string(AInfo.param.Name); });

// libpng warns of data after the last pixel; every pixel is there.
TEST(PngReader, LoadsAFileWithDataAfterTheImage) {
  const TRawChunk ihdr = Ihdr(1, 1, 8, 0);
  TBytes longerStream = Deflate({0, 7});
  longerStream.insert(longerStream.end(), {'m', 'o', 'r', 'e'});
  TTempDir dir;
  // The first file has a second row in its stream, the next has bytes behind the end of the zlib
  // data, and the last has another IDAT after a text chunk. The extra rows hold 9, so a pixel of 7
  // shows that the surplus did not overwrite the image.
  for (const auto& [name, chunks] : std::vector<std::pair<std::string, std::vector<TRawChunk>>>{
           {"rows", {ihdr, {"IDAT", Deflate({0, 7, 0, 9})}, {"IEND", {}}}},
           {"stream", {ihdr, {"IDAT", longerStream}, {"IEND", {}}}},
           {"idat", {ihdr, {"IDAT", Deflate({0, 7})}, {"tEXt", Bytes(std::string("a\0b", 3))},
                     {"IDAT", Deflate({0, 9})}, {"IEND", {}}}}}) {
    WriteBytes(dir / (name + ".png"), PngBytes(chunks));
    EXPECT_EQ(At(*Loaded(dir / (name + ".png")), 0, 0), (TRgba{7, 7, 7, 255})) << name;
  }
}

// What a file's stamp is made of: each byte once, in order, the data after
// the image too.
TEST(PngReader, GivesTheSinkEveryByteOfTheFileInOrder) {
  TBytes file = PngBytes({Ihdr(1, 1, 8, 0), {"IDAT", Deflate({0, 7})}, {"IEND", {}}});
  // The tail lies behind IEND, where decoding has nothing left to read, so the reader has to go on
  // to the end of the file for the sink.
  file.insert(file.end(), 100'000, 'x');
  TTempDir dir;
  WriteBytes(dir / "map.png", file);
  TBytes given;
  TPngImage image;
  TPngReader(dir / "map.png").Read(image, [&given](const uint8_t* AData, size_t ASize) {
    given.insert(given.end(), AData, AData + ASize);
  });
  EXPECT_EQ(given, file);
}

TEST(PngReader, FailedLoadLeavesTheImageAsItWas) {
  TPngImage image;
  image.LoadFromFile(Suite / "basn6a08.png");
  // This load fails while the image already holds a picture, which a load straight into its planes
  // could damage. The reference is read afresh from the first file, chunks included.
  EXPECT_THROW(image.LoadFromFile(Suite / "xcsn0g01.png"), Exception);
  TPngImage reference;
  reference.LoadFromFile(Suite / "basn6a08.png");
  ExpectSamePlanes(image, reference);
  EXPECT_EQ(image.Chunks(), reference.Chunks());
}

}  // namespace
