// Canvas speed on a 4096 x 4096 tile map: a flood fill of a uniform plane
// against memset of the same bytes, and an alpha-blended draw against memcpy.

#include <cstring>
#include <memory>

#include "BenchRatios.h"
#include "image/Canvas.h"
#include "image/PngImage.h"

namespace {

constexpr int32_t Size = 4096, Tile = 16;
constexpr size_t PlaneBytes = size_t{Size} * Size * 3;

// Tiles of varied colours: some opaque, some fully transparent, the rest
// with alpha changing from pixel to pixel, as edges and shadows do.
std::unique_ptr<TPngImage> TileMap() {
  auto map = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, Size, Size);
  for (int32_t y = 0; y < Size; ++y) {
    uint8_t* color = map->Scanline(y);
    uint8_t* alpha = map->AlphaScanline(y);
    for (int32_t x = 0; x < Size; ++x) {
      const uint32_t tile = static_cast<uint32_t>(x / Tile) * 7919u + static_cast<uint32_t>(y / Tile) * 104729u;
      const uint32_t kind = (tile >> 3) % 10;
      color[x * 3] = static_cast<uint8_t>(tile * 31);
      color[x * 3 + 1] = static_cast<uint8_t>(tile * 17 + y);
      color[x * 3 + 2] = static_cast<uint8_t>(tile * 5 + x);
      alpha[x] = kind < 4 ? 255 : kind < 7 ? 0 : static_cast<uint8_t>((x % Tile) * 16 + (y % Tile) * 3);
    }
  }
  return map;
}

void FloodFillPlane(benchmark::State& AState) {
  TPngImage image(COLOR_RGBALPHA, 8, Size, Size);
  TCanvas& canvas = image.Canvas();
  TColor current = clBlack;
  for (auto _ : AState) {
    const TColor next = current == clBlack ? clRed : clBlack;
    canvas.Brush.Color = next;
    canvas.FloodFill(Size / 2, Size / 2, current);
    current = next;
    benchmark::ClobberMemory();
  }
  if (image.Pixel(0, Size - 1) != current) AState.SkipWithError("the fill missed pixels");
}

void MemsetPlane(benchmark::State& AState) {
  TPngImage image(COLOR_RGBALPHA, 8, Size, Size);
  int value = 0;
  for (auto _ : AState) {
    value ^= 0xFF;
    std::memset(image.Scanline(0), value, PlaneBytes);
    benchmark::ClobberMemory();
  }
}

void DrawTileMap(benchmark::State& AState) {
  const auto map = TileMap();
  TPngImage target(COLOR_RGBALPHA, 8, Size, Size);
  target.Canvas().Brush.Color = clGray;
  target.Canvas().FillRect(target.Canvas().ClipRect());
  for (auto _ : AState) {
    target.Canvas().Draw(0, 0, *map);
    benchmark::ClobberMemory();
  }
}

void MemcpyPlane(benchmark::State& AState) {
  const auto map = TileMap();
  TPngImage target(COLOR_RGBALPHA, 8, Size, Size);
  for (auto _ : AState) {
    std::memcpy(target.Scanline(0), map->Scanline(0), PlaneBytes);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(FloodFillPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawTileMap)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyPlane)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"flood fill of a 4096 x 4096 plane vs memset", "FloodFillPlane", "MemsetPlane", 8},
                        {"alpha-blended draw of a 4096 x 4096 tile map vs memcpy", "DrawTileMap", "MemcpyPlane", 4}});
}
