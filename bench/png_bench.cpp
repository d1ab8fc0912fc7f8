// PNG save and load of a 4096 x 4096 tile map against what libpng and zlib
// do alone on the same data: deflate of the same rows at the same level for
// saving, libpng's simplified read API on the same file for loading.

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
#include "image/PngImage.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t MapSize = 4096, TileSize = 32, TileCount = 48;

// A tile set as pixel art has it: flat tiles, gradients, checks, textures of
// a few shades, tiles with soft alpha edges and see-through holes.
struct TTile {
  uint8_t Bgr[TileSize][TileSize][3];
  uint8_t Alpha[TileSize][TileSize];
};

std::vector<TTile> TileSet() {
  std::vector<TTile> tiles(TileCount);
  uint32_t state = 12345;
  const auto random = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
  };
  for (int t = 0; t < TileCount; ++t)
    for (int v = 0; v < TileSize; ++v)
      for (int u = 0; u < TileSize; ++u) {
        int blue = t * 37 % 200, green = t * 91 % 200, red = t * 53 % 200, alpha = 255;
        switch (t % 6) {
          case 0: break;
          case 1: blue += u * 2, green += v * 2; break;
          case 2: if ((u / 4 + v / 4) % 2) blue = green = red = 40; break;
          case 3: { const int shade = static_cast<int>(random() % 4) * 12; green += shade, red += shade; } break;
          case 4: alpha = u < 3 || v < 3 ? 128 : 255; break;
          case 5: alpha = (u - 16) * (u - 16) + (v - 16) * (v - 16) < 64 ? 0 : 255; break;
        }
        tiles[t].Bgr[v][u][0] = static_cast<uint8_t>(blue), tiles[t].Bgr[v][u][1] = static_cast<uint8_t>(green);
        tiles[t].Bgr[v][u][2] = static_cast<uint8_t>(red), tiles[t].Alpha[v][u] = static_cast<uint8_t>(alpha);
      }
  return tiles;
}

// Tiles of the set laid out as a level: each place picks one, many repeat.
std::unique_ptr<TPngImage> TileMap(int ABitDepth) {
  const std::vector<TTile> tiles = TileSet();
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, ABitDepth, MapSize, MapSize);
  for (int32_t y = 0; y < MapSize; ++y)
    for (int32_t x = 0; x < MapSize; x += TileSize) {
      const TTile& tile = tiles[static_cast<uint32_t>((y / TileSize) * 131 + (x / TileSize) * 71) % 97 % TileCount];
      std::memcpy(image->Scanline(y) + 3 * x, tile.Bgr[y % TileSize], sizeof tile.Bgr[0]);
      std::memcpy(image->AlphaScanline(y) + x, tile.Alpha[y % TileSize], sizeof tile.Alpha[0]);
    }
  return image;
}

// The rows as the file holds them before filtering: a filter byte, then
// red, green, blue, alpha samples.
std::vector<uint8_t> RawRows(const TPngImage& AImage) {
  const size_t sampleBytes = AImage.BitDepth() / 8;
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(AImage.Height()) * (1 + 4 * sampleBytes * AImage.Width()));
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    rows.push_back(PNG_FILTER_VALUE_NONE);
    for (int32_t x = 0; x < AImage.Width(); ++x)
      for (const uint8_t sample : {AImage.Scanline(y)[3 * x + 2], AImage.Scanline(y)[3 * x + 1],
                                   AImage.Scanline(y)[3 * x], AImage.AlphaScanline(y)[x]}) {
        rows.push_back(sample);
        if (sampleBytes == 2) rows.push_back(0);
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
  static const std::unique_ptr<TPngImage> map8 = TileMap(8), map16 = TileMap(16);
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
  const fs::path& file = MapFile();
  for (auto _ : AState) {
    TPngImage image;
    image.LoadFromFile(file);
    benchmark::DoNotOptimize(image.Scanline(0));
  }
}

void SimplifiedRead(benchmark::State& AState) {
  const fs::path& file = MapFile();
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

// Each run takes a second or so: several runs make the ratio steadier.
constexpr double MinTime = 3;
BENCHMARK(PngSave)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(MinTime);
BENCHMARK(ZlibCompress2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(MinTime);
BENCHMARK(ZlibCompress2Filtered)->Unit(benchmark::kMillisecond)->MinTime(MinTime);
BENCHMARK(PngLoad)->Unit(benchmark::kMillisecond)->MinTime(MinTime);
BENCHMARK(SimplifiedRead)->Unit(benchmark::kMillisecond)->MinTime(MinTime);

// Google Benchmark appends the minimum time to the names.
std::string Named(const std::string& AName) { return AName + "/min_time:3.000"; }

}  // namespace

int main(int argc, char** argv) {
  const int result = RunWithRatios(
      argc, argv,
      {{"PNG save 8-bit vs zlib compress2", Named("PngSave/8"), Named("ZlibCompress2/8"), 1.3},
       {"PNG save 16-bit vs zlib compress2", Named("PngSave/16"), Named("ZlibCompress2/16"), 1.3},
       {"PNG save 8-bit vs zlib compress2 of its filtered rows", Named("PngSave/8"), Named("ZlibCompress2Filtered"),
        1.3},
       {"PNG load vs libpng simplified read", Named("PngLoad"), Named("SimplifiedRead"), 1.2}});
  fs::remove_all(Folder());
  return result;
}
