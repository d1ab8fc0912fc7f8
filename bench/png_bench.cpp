// PNG save and load of a 4096 x 4096 tile map against what libpng and zlib
// do alone on the same data: deflate of the same rows at the same level for
// saving, libpng's simplified read API on the same file for loading. Loads
// also of a 1024 x 1024 sheet (the map's top left), the size of a tile set,
// where what a load costs beside decoding shows more.

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "TileMapPicture.h"
#include "image/PngImage.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t TileSize = 32;

// The rows as the file holds them before filtering: a filter byte, then
// red, green, blue, alpha samples (a 16-bit one is the plane's byte twice).
std::vector<uint8_t> RawRows(const TPngImage& AImage) {
  const size_t sampleBytes = AImage.BitDepth() / 8;
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(AImage.Height()) * (1 + 4 * sampleBytes * AImage.Width()));
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    rows.push_back(PNG_FILTER_VALUE_NONE);
    for (int32_t x = 0; x < AImage.Width(); ++x)
      for (const uint8_t sample : {AImage.Scanline(y)[3 * x + 2], AImage.Scanline(y)[3 * x + 1],
                                   AImage.Scanline(y)[3 * x], AImage.AlphaScanline(y)[x]}) {
        rows.insert(rows.end(), sampleBytes, sample);
      }
  }
  return rows;
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / "brixel-png-bench";
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

const TPngImage& Map(int ABitDepth) {
  static const std::unique_ptr<TPngImage> map8 = TileMapPicture(TileSize, 8), map16 = TileMapPicture(TileSize, 16);
  return ABitDepth == 8 ? *map8 : *map16;
}

// The 8-bit map as a file, for both readers.
const fs::path& MapFile() {
  static const fs::path file = [] {
    Map(8).SaveToFile(Folder() / "map.png");
    return Folder() / "map.png";
  }();
  return file;
}

const fs::path& SheetFile() {
  static const fs::path file = [] {
    TPngImage sheet;
    sheet.Assign(Map(8));
    sheet.SetSize(1024, 1024);
    sheet.SaveToFile(Folder() / "sheet.png");
    return Folder() / "sheet.png";
  }();
  return file;
}

// Arg 1024 is the sheet, 4096 the map.
const fs::path& LoadedFile(int64_t ASize) { return ASize == 1024 ? SheetFile() : MapFile(); }

void PngSave(benchmark::State& AState) {
  const TPngImage& map = Map(static_cast<int>(AState.range(0)));
  for (auto _ : AState) map.SaveToFile(Folder() / "saved.png");
  AState.counters["bytes"] = static_cast<double>(fs::file_size(Folder() / "saved.png"));
}

// The rows as the saved file holds them, filter bytes and filtered samples:
// its IDAT chunks, inflated.
std::vector<uint8_t> FilteredRows(const fs::path& AFile, size_t ASize) {
  std::ifstream in(AFile, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  std::vector<uint8_t> stream;
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 | file[at + 3];
    if (std::memcmp(&file[at + 4], "IDAT", 4) == 0)
      stream.insert(stream.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
    at += 12 + length;
  }
  std::vector<uint8_t> rows(ASize);
  uLongf size = static_cast<uLongf>(ASize);
  uncompress(rows.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
  return rows;
}

void Compress2(benchmark::State& AState, const std::vector<uint8_t>& ARows) {
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(ARows.size())));
  uLongf size = 0;
  for (auto _ : AState) {
    size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, ARows.data(), static_cast<uLong>(ARows.size()), 7);
    benchmark::DoNotOptimize(out.data());
  }
  AState.counters["bytes"] = static_cast<double>(size);
}

void ZlibCompress2(benchmark::State& AState) { Compress2(AState, RawRows(Map(static_cast<int>(AState.range(0))))); }

// Tells how much of a save is zlib's work on the filtered rows.
void ZlibCompress2Filtered(benchmark::State& AState) {
  const std::vector<uint8_t> raw = RawRows(Map(8));
  Compress2(AState, FilteredRows(MapFile(), raw.size()));
}

void PngLoad(benchmark::State& AState) {
  const fs::path& file = LoadedFile(AState.range(0));
  for (auto _ : AState) {
    TPngImage image;
    image.LoadFromFile(file);
    benchmark::DoNotOptimize(image.Scanline(0));
  }
}

void SimplifiedRead(benchmark::State& AState) {
  const fs::path& file = LoadedFile(AState.range(0));
  for (auto _ : AState) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_file(&image, file.c_str());
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

BENCHMARK(PngSave)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress2Filtered)->Unit(benchmark::kMillisecond);
BENCHMARK(PngLoad)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(SimplifiedRead)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each run takes a second or so: several runs make the ratio steadier. A
  // --benchmark_min_time given on the command line comes later and wins.
  std::vector<char*> arguments(argv, argv + argc);
  char minTime[] = "--benchmark_min_time=3";
  arguments.insert(arguments.begin() + 1, minTime);
  arguments.push_back(nullptr);
  const int result = RunWithRatios(
      static_cast<int>(arguments.size()) - 1, arguments.data(),
      {{"PNG save 8-bit vs zlib compress2", "PngSave/8", "ZlibCompress2/8", 1.3},
       {"PNG save 16-bit vs zlib compress2", "PngSave/16", "ZlibCompress2/16", 1.3},
       {"PNG save 8-bit vs zlib compress2 of its filtered rows", "PngSave/8", "ZlibCompress2Filtered", 1.3},
       {"PNG load of a 4096 map vs libpng simplified read", "PngLoad/4096", "SimplifiedRead/4096", 1.2},
       {"PNG load of a 1024 sheet vs libpng simplified read", "PngLoad/1024", "SimplifiedRead/1024", 0.9}});
  fs::remove_all(Folder());
  return result;
}
