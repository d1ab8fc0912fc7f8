// Canvas speed on a 4096 x 4096 tile map: a flood fill of a uniform plane
// against memset of the same bytes; an alpha-blended draw, and a draw of an
// opaque picture that has an alpha plane (as the views' checkerboard has),
// against memcpy.

#include <cstring>
#include <memory>

#include "BenchRatios.h"
#include "TileMapPicture.h"
#include "image/Canvas.h"
#include "image/PngImage.h"

namespace {

constexpr int32_t Size = TileMapPictureSize, Tile = 16;
constexpr size_t PlaneBytes = size_t{Size} * Size * 3;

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
  const auto map = TileMapPicture(Tile);
  TPngImage target(COLOR_RGBALPHA, 8, Size, Size);
  target.Canvas().Brush.Color = clGray;
  target.Canvas().FillRect(target.Canvas().ClipRect());
  for (auto _ : AState) {
    target.Canvas().Draw(0, 0, *map);
    benchmark::ClobberMemory();
  }
}

// The view's checkerboard case: a source whose alpha plane is all 255.
void DrawOpaquePicture(benchmark::State& AState) {
  const auto map = TileMapPicture(Tile);
  for (int32_t y = 0; y < Size; ++y) std::memset(map->AlphaScanline(y), 255, Size);
  TPngImage target(COLOR_RGBALPHA, 8, Size, Size);
  for (auto _ : AState) {
    target.Canvas().Draw(0, 0, *map);
    benchmark::ClobberMemory();
  }
}

void MemcpyPlane(benchmark::State& AState) {
  const auto map = TileMapPicture(Tile);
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
BENCHMARK(DrawOpaquePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyPlane)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"flood fill of a 4096 x 4096 plane vs memset", "FloodFillPlane", "MemsetPlane", 8},
                        {"alpha-blended draw of a 4096 x 4096 tile map vs memcpy", "DrawTileMap", "MemcpyPlane", 4},
                        {"draw of an opaque 4096 x 4096 picture with alpha vs memcpy", "DrawOpaquePicture",
                         "MemcpyPlane", 1.5}});
}
