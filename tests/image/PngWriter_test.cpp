/*
 * Saves images to temporary folders and judges the files from outside. Noise, MixedRows or
 * hand-made PNG bytes supply the pixels, SaveToFile writes them, and the result is split into
 * chunks, read with plain libpng or loaded back and compared through ExpectSameImage. The later
 * tests look at the folder as well: Contents is taken before and after a save that must fail,
 * while modes, links and entry counts are checked after one that must succeed. Some failing cases
 * lower the process's file size limit or the folder's permissions, so their test restores both
 * before it checks the outcome.
 */
#include "image/PngWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "image/PngFiles.h"
#include "image/PngImage.h"
#include "rtl/Errors.h"

namespace {

using namespace pngfiles;
using testing::StartsWith;

// Every colour and alpha byte from a fixed pseudo-random sequence, so a
// swapped channel or a lost alpha byte shows.
std::unique_ptr<TPngImage> Noise(int AColorType, int ABitDepth, int32_t AWidth, int32_t AHeight) {
  auto image = std::make_unique<TPngImage>(AColorType, ABitDepth, AWidth, AHeight);
  // Xorshift needs a start other than zero, as a zero state stays zero. The start is the same on
  // each call, so two images of one format and size come out equal.
  uint32_t state = 2463534242u;
  const auto next = [&state] {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return static_cast<uint8_t>(state >> 24);
  };
  for (int32_t y = 0; y < AHeight; ++y) {
    // Three colour bytes a pixel whatever the bit depth: a 16-bit image is filled with 8-bit
    // values too, and its alpha lies in a plane of its own.
    std::generate_n(image->Scanline(y), 3 * AWidth, next);
    if (image->Transparent()) std::generate_n(image->AlphaScanline(y), AWidth, next);
  }
  return image;
}

// The checks go on after a mismatch, so a wrong format and wrong pixels are both reported.
void ExpectSameImage(const TPngImage& AImage, const TPngImage& AReference) {
  EXPECT_EQ(AImage.ColorType(), AReference.ColorType());
  EXPECT_EQ(AImage.BitDepth(), AReference.BitDepth());
  ExpectSamePlanes(AImage, AReference);
}

// ---- round trips ----

// A format and a size: one row or one column takes the filters' edge cases.
struct TFormat {
  int ColorType, BitDepth;
  int32_t Width, Height;
  // Becomes part of the test's name, where gtest takes letters, digits and underscores, as in
  // RGBA16_37x23.
  std::string Name() const {
    return (ColorType == COLOR_RGB ? "RGB" : "RGBA") + std::to_string(BitDepth) + "_" + std::to_string(Width) + "x" +
           std::to_string(Height);
  }
  friend void PrintTo(const TFormat& AFormat, std::ostream* AOut) { *AOut << AFormat.Name(); }
};

// Two colour types, two depths and three sizes make 12 formats. A width of 1 leaves no left
// neighbour to filter against, a height of 1 no row above.
std::vector<TFormat> Formats() {
  std::vector<TFormat> formats;
  for (const int colorType : {COLOR_RGB, COLOR_RGBALPHA})
    for (const int bitDepth : {8, 16})
      for (const auto& [width, height] : {std::pair{37, 23}, std::pair{1, 5}, std::pair{5, 1}})
        formats.push_back({colorType, bitDepth, width, height});
  return formats;
}

class PngRoundTrip : public testing::TestWithParam<TFormat> {};

TEST_P(PngRoundTrip, WritesAValidFileOfTheImagesFormatThatReadsBackTheSame) {
  const auto image = Noise(GetParam().ColorType, GetParam().BitDepth, GetParam().Width, GetParam().Height);
  TTempDir dir;
  image->SaveToFile(dir / "map.png");

  const std::vector<TRawChunk> chunks = Chunks(ReadBytes(dir / "map.png"));
  // IHDR starts with width and height in four bytes each, so the depth is byte 8 and the colour
  // type byte 9. They are read from the file itself, as a mistake shared by writer and loader
  // would cancel out in the round trip below.
  EXPECT_EQ(chunks.front().Data[8], GetParam().BitDepth);
  EXPECT_EQ(chunks.front().Data[9], GetParam().ColorType);
  EXPECT_TRUE(PassesPngcheck(dir / "map.png"));
  TPngImage back;
  back.LoadFromFile(dir / "map.png");
  ExpectSameImage(back, *image);
}

INSTANTIATE_TEST_SUITE_P(Formats, PngRoundTrip, testing::ValuesIn(Formats()),
                         [](const testing::TestParamInfo<TFormat>& AInfo) { return AInfo.param.Name(); });

// ---- the bytes of the file ----

// The file's chunks, its run of IDAT chunks as one empty IDAT.
std::vector<TRawChunk> Layout(const fs::path& AFile) {
  std::vector<TRawChunk> layout;
  for (TRawChunk& chunk : Chunks(ReadBytes(AFile))) {
    // Must come before the next line, which empties the first IDAT of a run and lets it through.
    // IHDR, IDAT, IDAT, IEND becomes IHDR, an empty IDAT, IEND; an IDAT after some other chunk
    // starts a second entry, so a broken run shows.
    if (chunk.Name == "IDAT" && !layout.empty() && layout.back().Name == "IDAT") continue;
    if (chunk.Name == "IDAT") chunk.Data.clear();
    layout.push_back(std::move(chunk));
  }
  return layout;
}

// libpng's plain API, no transformation: the samples as the file holds them.
std::vector<std::vector<uint16_t>> RawSamples16(const fs::path& AFile, int& AColorType, int& ABitDepth) {
  std::FILE* file = std::fopen(AFile.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reads through the handle but does not own it, which is why the file is closed
  // separately at the end.
  png_init_io(png, file);
  png_read_info(png, info);
  AColorType = png_get_color_type(png, info);
  ABitDepth = png_get_bit_depth(png, info);
  std::vector<std::vector<uint16_t>> rows;
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
    png_read_row(png, row.data(), nullptr);
    rows.emplace_back();
    // PNG stores 16-bit samples high byte first: 0x12, 0x34 gives 0x1234. At 8 bits this would
    // pair two samples into one, so callers check the bit depth as well.
    for (size_t i = 0; i + 1 < row.size(); i += 2) rows.back().push_back(static_cast<uint16_t>(row[i] << 8 | row[i + 1]));
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return rows;
}

TEST(PngWriter, BlankImageFilledWhiteIsWrittenAsSixteenBitWhiteAndNoChunks) {
  TPngImage image(COLOR_RGBALPHA, 16, 5, 3);
  // Only colour is filled. Alpha keeps what the constructor gave it, and the zeros expected below
  // pin that down.
  for (int32_t y = 0; y < image.Height(); ++y) std::fill_n(image.Scanline(y), 3 * image.Width(), 255);
  TTempDir dir;
  image.SaveToFile(dir / "blank.png");

  int colorType = 0, bitDepth = 0;
  const auto rows = RawSamples16(dir / "blank.png", colorType, bitDepth);
  EXPECT_EQ(colorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(bitDepth, 16);
  ASSERT_EQ(rows.size(), 3u);
  for (const std::vector<uint16_t>& row : rows) {
    // Five pixels of four samples. This has to stop the test on failure, because the loop below
    // takes four samples at a time and would run past a row of another length.
    ASSERT_EQ(row.size(), 20u);
    for (size_t i = 0; i < row.size(); i += 4) EXPECT_THAT(std::vector(row.begin() + i, row.begin() + i + 4), testing::ElementsAre(65535, 65535, 65535, 0));
  }
  EXPECT_EQ(Layout(dir / "blank.png"), (std::vector<TRawChunk>{Ihdr(5, 3, 16, COLOR_RGBALPHA), {"IDAT", {}}, {"IEND", {}}}));
}

// A 16-bit file's samples through a load and a save: each is kept as its
// high byte v and written as v × 257, so a file of such values is saved as
// it was, and one whose low bytes say more tells so.
TEST(PngWriter, SixteenBitSamplesAreSavedAsTheirHighByteTimes257) {
  // Reduced tells whether loading must report that low bytes were dropped.
  struct TCase {
    const char* Name;
    std::vector<uint16_t> Samples, Saved;  // one row of RGBA pixels
    bool Reduced;
  };
  const TCase cases[] = {
      {"EightBitValues",
       {0xFFFF, 0x0000, 0x8080, 0xFFFF, 0x1212, 0x3434, 0x5656, 0x0101},
       {0xFFFF, 0x0000, 0x8080, 0xFFFF, 0x1212, 0x3434, 0x5656, 0x0101},
       false},
      {"LowBytesOfTheirOwn",
       {0xFFFF, 0x1234, 0x0000, 0xFFFF, 0x1234, 0x00FF, 0xFF00, 0x1234},
       {0xFFFF, 0x1212, 0x0000, 0xFFFF, 0x1212, 0x0000, 0xFFFF, 0x1212},
       true},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The leading 0 is the row's filter byte, None, so the samples that follow stand in the file
    // unchanged.
    TBytes row = {0};
    for (const uint16_t sample : c.Samples) row.insert(row.end(), {static_cast<uint8_t>(sample >> 8), static_cast<uint8_t>(sample)});
    // Built by hand because a TPngImage cannot supply such samples: it keeps one byte of each, so
    // its own files have equal high and low bytes.
    WriteBytes(dir / "file.png", PngBytes({Ihdr(2, 1, 16, COLOR_RGBALPHA), {"IDAT", Deflate(row)}, {"IEND", {}}}));
    TPngImage image;
    image.LoadFromFile(dir / "file.png");
    EXPECT_EQ(image.PrecisionReduced(), c.Reduced);
    image.SaveToFile(dir / "saved.png");

    int colorType = 0, bitDepth = 0;
    // The low byte is cut off, not rounded: 0x1234 keeps 0x12 and is saved as 18 × 257 = 0x1212,
    // and 0x00FF becomes 0, not 0x0101.
    EXPECT_THAT(RawSamples16(dir / "saved.png", colorType, bitDepth), testing::ElementsAre(c.Saved));
    EXPECT_EQ(bitDepth, 16);
    TPngImage back;
    back.LoadFromFile(dir / "saved.png");
    // After one save both bytes of a sample agree, so a second load has nothing left to lose.
    EXPECT_FALSE(back.PrecisionReduced());
    ExpectSameImage(back, image);
  }
}

// Rows that Sub shrinks (smooth), rows it does not (0/128 stripes), and
// noise that spreads the data over several IDAT chunks.
std::unique_ptr<TPngImage> MixedRows() {
  // Noise has four random bytes a pixel, 1600 a row. The 50 rows left as noise hold 80000 bytes
  // that deflate cannot shrink, more than one chunk of 65535 takes.
  auto image = Noise(COLOR_RGBALPHA, 16, 400, 150);
  // Rows go in threes: y smooth, y + 1 striped, y + 2 left as noise. The height must stay a
  // multiple of 3, or y + 1 could lie below the image.
  for (int32_t y = 0; y < image->Height(); y += 3)
    for (int32_t x = 0; x < image->Width(); ++x) {
      std::fill_n(image->Scanline(y) + 3 * x, 3, static_cast<uint8_t>(x));
      // Neighbours differ by 128, the greatest distance there is, so Sub costs 128 for each colour
      // byte after the first pixel, while None pays that on every second pixel.
      std::fill_n(image->Scanline(y + 1) + 3 * x, 3, static_cast<uint8_t>(x % 2 * 128));
      image->AlphaScanline(y)[x] = image->AlphaScanline(y + 1)[x] = 255;
    }
  return image;
}

// The row's samples from its filter byte and filtered bytes (None or Sub).
TBytes Unfiltered(const uint8_t* ARow, size_t ARowBytes, size_t APixelBytes) {
  TBytes row(ARow + 1, ARow + ARowBytes);
  if (ARow[0] == PNG_FILTER_VALUE_SUB)
    for (size_t i = APixelBytes; i < row.size(); ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - APixelBytes]);
  return row;
}

// The usual choice: the filter whose bytes, as signed distances from 0, sum to less; None on a tie.
int SmallerFilter(const TBytes& ARow, size_t APixelBytes) {
  // Bytes from 128 up count as negative: 255 is -1 and costs 1, 128 costs 128.
  const auto cost = [](int AByte) { return AByte < 128 ? AByte : 256 - AByte; };
  long none = 0, sub = 0;
  for (size_t i = 0; i < ARow.size(); ++i) {
    none += cost(ARow[i]);
    // The first pixel has no left neighbour and counts as it is. The mask wraps a negative
    // difference into a byte: 3 - 5 gives 254, which costs 2.
    sub += cost(i < APixelBytes ? ARow[i] : (ARow[i] - ARow[i - APixelBytes]) & 0xFF);
  }
  return sub < none ? PNG_FILTER_VALUE_SUB : PNG_FILTER_VALUE_NONE;
}

TEST(PngWriter, WritesBoundedIdatChunksOfLevel7DeflateWithTheSmallerOfNoneOrSubPerRow) {
  const auto image = MixedRows();
  TTempDir dir;
  image->SaveToFile(dir / "map.png");
  const std::vector<TRawChunk> chunks = Chunks(ReadBytes(dir / "map.png"));

  // IHDR, at least two IDAT and IEND; with a single IDAT the limit on chunk size would not be put
  // to the test.
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks.front().Name, "IHDR");
  EXPECT_EQ(chunks.back().Name, "IEND");
  EXPECT_EQ(chunks.front().Data[12], 0) << "not interlaced";
  TBytes stream;
  for (size_t i = 1; i + 1 < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].Name, "IDAT");
    EXPECT_LE(chunks[i].Data.size(), 65535u);
    // One zlib stream runs across the chunk borders, so the pieces inflate only when joined in
    // file order.
    stream.insert(stream.end(), chunks[i].Data.begin(), chunks[i].Data.end());
  }
  // The top two bits of the second byte hold a level hint. zlib writes 3 for levels 7 to 9 alike,
  // so the exact level is not told apart here.
  EXPECT_EQ(stream[1] >> 6, 3) << "zlib header: level 7 or above";

  // A filter byte, then four samples of two bytes a pixel: 1 + 8 × 400 = 3201.
  const size_t rowBytes = 1 + 8 * static_cast<size_t>(image->Width());
  const TBytes rows = Inflate(stream, rowBytes * static_cast<size_t>(image->Height()));
  std::map<int, int> filters;
  for (int32_t y = 0; y < image->Height(); ++y) {
    const int filter = rows[y * rowBytes];
    ++filters[filter];
    EXPECT_EQ(filter, SmallerFilter(Unfiltered(&rows[y * rowBytes], rowBytes, 8), 8)) << "row " << y;
  }
  // Must be checked before the two lines below, as operator[] on a map adds a missing filter with
  // a count of 0 and would change the size.
  EXPECT_EQ(filters.size(), 2u);
  EXPECT_GT(filters[PNG_FILTER_VALUE_NONE], 0);
  EXPECT_GT(filters[PNG_FILTER_VALUE_SUB], 0);
}

TEST(PngWriter, WritesTheImagesChunksAtTheirPlaces) {
  const auto image = Noise(COLOR_RGB, 8, 4, 4);
  // Listed in the order of their places, which is the order expected in the file. The length 9
  // keeps the zero byte between keyword and text, where the literal would otherwise end.
  const std::vector<TPngChunk> chunks = {
      {"tEXt", Bytes(std::string("Title\0Map", 9)), TChunkPlace::BeforePLTE},
      {"prVt", Bytes("safe to copy"), TChunkPlace::BeforePLTE},
      {"sRGB", {0}, TChunkPlace::BeforeIDAT},
      {"pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}, TChunkPlace::BeforeIDAT},
      {"tIME", {7, 234, 12, 15, 2, 54, 25}, TChunkPlace::AfterIDAT}};
  image->SetChunks(chunks);
  TTempDir dir;
  image->SaveToFile(dir / "map.png");

  EXPECT_EQ(Layout(dir / "map.png"),
            (std::vector<TRawChunk>{Ihdr(4, 4, 8, COLOR_RGB),
                                    {"tEXt", chunks[0].Data},
                                    {"prVt", chunks[1].Data},
                                    {"sRGB", chunks[2].Data},
                                    {"pHYs", chunks[3].Data},
                                    {"IDAT", {}},
                                    {"tIME", chunks[4].Data},
                                    {"IEND", {}}}));
  EXPECT_TRUE(PassesPngcheck(dir / "map.png"));
  // Without a palette, every chunk before the image data reads back as before PLTE.
  std::vector<TPngChunk> readBack = chunks;
  readBack[2].Place = readBack[3].Place = TChunkPlace::BeforePLTE;
  TPngImage back;
  back.LoadFromFile(dir / "map.png");
  EXPECT_EQ(back.Chunks(), readBack);
}

// ---- saving safely ----

// Every file below the folder with its content.
std::map<fs::path, TBytes> Contents(const fs::path& AFolder) {
  std::map<fs::path, TBytes> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(AFolder))
    contents[entry.path()] = entry.is_regular_file() ? ReadBytes(entry.path()) : TBytes{};
  return contents;
}

struct TFailedSave {
  const char* Name;
  // Makes the situation in the folder and returns the file to save to.
  std::function<fs::path(const fs::path& AFolder, std::unique_ptr<TPngImage>& AImage)> Prepare;
  // Set where the failure rests on folder permissions, which do not bind root; the test is then
  // skipped for root.
  bool NeedsPermissionChecks = false;
  friend void PrintTo(const TFailedSave& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

// The content is no PNG, so a save that touched the file cannot be mistaken for one that left it
// alone.
fs::path ExistingMap(const fs::path& AFolder) {
  WriteBytes(AFolder / "map.png", Bytes("the old map"));
  return AFolder / "map.png";
}

class FailedSave : public testing::TestWithParam<TFailedSave> {};

TEST_P(FailedSave, LeavesEveryFileAsItWasAndNamesTheFile) {
  if (GetParam().NeedsPermissionChecks && geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  auto image = Noise(COLOR_RGBALPHA, 8, 64, 64);
  TTempDir dir;
  const fs::path target = GetParam().Prepare(dir.Path(), image);
  // Taken after Prepare, so that what the case itself creates counts as the state to keep.
  const auto before = Contents(dir.Path());

  const std::string message = ErrorOf([&] { image->SaveToFile(target); });
  // The size limit holds for the whole process and would hit later writes too, and entries of a
  // folder without write permission cannot be deleted. Both are undone before the checks, also for
  // cases that changed neither.
  rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &unlimited);
  fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);

  EXPECT_THAT(message, StartsWith("Cannot save \"" + target.string() + "\": "));
  EXPECT_EQ(Contents(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    testing::Values(
        TFailedSave{"TargetIsAFolder",
                    [](const fs::path& AFolder, std::unique_ptr<TPngImage>&) {
                      fs::create_directory(AFolder / "map.png");
                      return AFolder / "map.png";
                    }},
        TFailedSave{"FolderDoesNotExist", [](const fs::path& AFolder, std::unique_ptr<TPngImage>&) { return AFolder / "gone" / "map.png"; }},
        TFailedSave{"ReadOnlyFolder",
                    [](const fs::path& AFolder, std::unique_ptr<TPngImage>&) {
                      // The map has to be written while the folder still allows it. The file
                      // itself stays writable afterwards; it is the folder that refuses new
                      // entries.
                      const fs::path target = ExistingMap(AFolder);
                      fs::permissions(AFolder, fs::perms::owner_write, fs::perm_options::remove);
                      return target;
                    },
                    true},
        TFailedSave{"WriteFails",
                    [](const fs::path& AFolder, std::unique_ptr<TPngImage>&) {
                      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
                      // The 11 bytes of the old map fit below 1000, while 64 × 64 noise pixels of
                      // four bytes do not. Only the soft limit is lowered, so that the test can
                      // raise it again.
                      rlimit limit{1000, RLIM_INFINITY};
                      setrlimit(RLIMIT_FSIZE, &limit);
                      return ExistingMap(AFolder);
                    }},
        TFailedSave{"EmptyImage",
                    [](const fs::path& AFolder, std::unique_ptr<TPngImage>& AImage) {
                      AImage = std::make_unique<TPngImage>();
                      return ExistingMap(AFolder);
                    }},
        TFailedSave{"CriticalChunkName",
                    [](const fs::path& AFolder, std::unique_ptr<TPngImage>& AImage) {
                      // Prepare runs outside ErrorOf, so SetChunks has to accept the name and the
                      // refusal has to come from the save.
                      AImage->SetChunks({{"IDAT", {1, 2, 3}, TChunkPlace::BeforeIDAT}});
                      return ExistingMap(AFolder);
                    }}),
    [](const testing::TestParamInfo<TFailedSave>& AInfo) { return std::string(AInfo.param.Name); });

mode_t ModeOf(const fs::path& AFile) {
  // Zeroed first, so a file that cannot be read gives mode 0 and fails the comparison.
  struct stat status {};
  stat(AFile.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(PngWriter, ReplacingKeepsTheFilesModeAndANewFileGetsTheUsualOne) {
  const auto image = Noise(COLOR_RGB, 8, 8, 8);
  TTempDir dir;
  const fs::path existing = ExistingMap(dir.Path());
  // Differs from the 0644 a new file gets under the common umask 022, so a mode that was not
  // carried over shows.
  chmod(existing.c_str(), 0640);
  image->SaveToFile(existing);
  EXPECT_EQ(ModeOf(existing), 0640u);
  TPngImage back;
  back.LoadFromFile(existing);
  ExpectSameImage(back, *image);

  // The mask can be read only by setting it, so it is put back at once. With 022 a new file is
  // expected to have 0666 & ~022 = 0644.
  const mode_t mask = umask(022);
  umask(mask);
  image->SaveToFile(dir / "new.png");
  EXPECT_EQ(ModeOf(dir / "new.png"), 0666u & ~mask);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2) << "no temporary file left";
}

// Saving through a link changes the file it points to, a relative link's
// target taken from the link's folder, and the link stays a link.
TEST(PngWriter, SavingThroughASymbolicLinkReplacesTheFileItPointsTo) {
  const auto image = Noise(COLOR_RGB, 8, 8, 8);
  TTempDir dir;
  fs::create_directories(dir / "assets");
  const fs::path target = ExistingMap(dir / "assets");
  // Resolved from the wrong folder, this link would lead to a map.png beside assets, and the one
  // inside would stay old.
  fs::create_symlink("map.png", dir / "assets" / "near.png");
  fs::create_symlink(fs::path("assets") / "near.png", dir / "far.png");  // a chain of two links

  image->SaveToFile(dir / "far.png");
  EXPECT_TRUE(fs::is_symlink(dir / "far.png"));
  EXPECT_TRUE(fs::is_symlink(dir / "assets" / "near.png"));
  TPngImage back;
  back.LoadFromFile(target);
  ExpectSameImage(back, *image);
  // The map and near.png.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "assets"), fs::directory_iterator()), 2) << "no temporary file left";
}

}  // namespace
