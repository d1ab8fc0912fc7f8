/*
 * Converts between a TTileGrid and a 12-byte chunk in an image's chunk list. Taking and putting
 * both edit a copy of that list and hand it back through SetChunks. Both also go through GridFits,
 * so a grid that does not match the image's size is neither returned nor stored.
 */
#include "image/GridChunk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// TChunkKeeper keeps this chunk on reading because its last letter is lower-case; it is not among
// the known names there.
constexpr char ChunkName[] = "bxGd";
constexpr size_t ChunkSize = 12;

bool IsGridChunk(const TPngChunk& AChunk) { return AChunk.Name == ChunkName; }

uint32_t ReadNumber(const std::vector<uint8_t>& AData, size_t AAt) {
  return uint32_t{AData[AAt]} << 24 | uint32_t{AData[AAt + 1]} << 16 | uint32_t{AData[AAt + 2]} << 8 |
         uint32_t{AData[AAt + 3]};
}

void AppendNumber(std::vector<uint8_t>& AData, int32_t AValue) {
  const auto value = static_cast<uint32_t>(AValue);
  for (int shift = 24; shift >= 0; shift -= 8) AData.push_back(static_cast<uint8_t>(value >> shift));
}

// Numbers past the 32-bit signed range are no tile sizes or counts.
std::optional<TTileGrid> Decode(const TPngChunk& AChunk) {
  // Comes before the reads, since ReadNumber does not check that AAt + 3 is in range.
  if (AChunk.Data.size() != ChunkSize) return std::nullopt;
  const uint32_t numbers[3] = {ReadNumber(AChunk.Data, 0), ReadNumber(AChunk.Data, 4), ReadNumber(AChunk.Data, 8)};
  // Tested before the casts below, which would make 0x80000000 negative; a zero passes here and
  // GridFits refuses it.
  if (std::any_of(std::begin(numbers), std::end(numbers), [](uint32_t ANumber) { return ANumber > INT32_MAX; }))
    return std::nullopt;
  return TTileGrid{static_cast<int32_t>(numbers[0]), static_cast<int32_t>(numbers[1]),
                   static_cast<int32_t>(numbers[2])};
}

}  // namespace

bool GridFits(const TTileGrid& AGrid, int32_t AWidth, int32_t AHeight) {
  // The tile size test comes first to guard the divisions. An image of 100 x 70 with tiles of 32
  // fits only 3 columns and 2 rows.
  return AGrid.TileSize >= 1 && AGrid.CountX >= 1 && AGrid.CountY >= 1 && AGrid.CountX == AWidth / AGrid.TileSize &&
         AGrid.CountY == AHeight / AGrid.TileSize;
}

std::optional<TTileGrid> TakeGridChunk(TPngImage& AMap) {
  std::vector<TPngChunk> chunks = AMap.Chunks();
  const auto grids = std::count_if(chunks.begin(), chunks.end(), IsGridChunk);
  if (grids == 0) return std::nullopt;
  std::optional<TTileGrid> grid;
  if (grids == 1) grid = Decode(*std::find_if(chunks.begin(), chunks.end(), IsGridChunk));
  // Erases only after Decode has read its element of this list; malformed and duplicate chunks go
  // too.
  std::erase_if(chunks, IsGridChunk);
  AMap.SetChunks(std::move(chunks));
  if (grid && !GridFits(*grid, AMap.Width(), AMap.Height())) return std::nullopt;
  return grid;
}

void PutGridChunk(TPngImage& AMap, const TTileGrid& AGrid) {
  std::vector<TPngChunk> chunks = AMap.Chunks();
  std::erase_if(chunks, IsGridChunk);
  if (GridFits(AGrid, AMap.Width(), AMap.Height())) {
    TPngChunk chunk{ChunkName, {}, TChunkPlace::BeforePLTE};
    for (const int32_t number : {AGrid.TileSize, AGrid.CountX, AGrid.CountY}) AppendNumber(chunk.Data, number);
    chunks.push_back(std::move(chunk));
  }
  AMap.SetChunks(std::move(chunks));
}
