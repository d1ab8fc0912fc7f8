/*
 * Checks how a map's "bxGd" chunk gives a tile grid and how a saved map gets one. The read cases
 * put hand-built chunks into a 100 x 50 picture, let TakeGridChunk take the grid out, and compare
 * both the grid and the chunks left behind. The write case sets a map and a grid in a view, saves
 * to a temporary folder and loads the file again to look at its chunks.
 */
#include "image/GridChunk.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "support/MapTesting.h"
#include "tileview/TileView.h"

namespace {

bool operator==(const TTileGrid& A, const TTileGrid& B) {
  return A.TileSize == B.TileSize && A.CountX == B.CountX && A.CountY == B.CountY;
}

TPngChunk GridChunk(std::vector<uint8_t> AData, const char* AName = "bxGd") {
  return TPngChunk{AName, std::move(AData), TChunkPlace::BeforePLTE};
}

// Tile size, columns, rows, big-endian.
std::vector<uint8_t> Numbers(uint32_t ATileSize, uint32_t AColumns, uint32_t ARows) {
  // Numbers(25, 4, 2) gives 0 0 0 25, 0 0 0 4, 0 0 0 2: twelve bytes, which the "Short" and "Long"
  // cases miss by one.
  std::vector<uint8_t> data;
  for (const uint32_t number : {ATileSize, AColumns, ARows})
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<uint8_t>(number >> shift));
  return data;
}

struct TChunkCase {
  const char* Name;
  std::vector<TPngChunk> Chunks;     // of a 100 x 50 map
  std::optional<TTileGrid> Grid;     // what the map's chunks give
};
void PrintTo(const TChunkCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridChunkRead : public testing::TestWithParam<TChunkCase> {};

// Whatever the grid chunks say, none is left in the map, and every other
// chunk is: the grid the map carries on is the view's, written when it is
// saved.
TEST_P(GridChunkRead, TrustsOnlyOneWellFormedGridThatFitsTheMap) {
  const std::unique_ptr<TPngImage> map = PatternImage(100, 50);
  std::vector<TPngChunk> chunks = GetParam().Chunks;
  const TPngChunk other{"tEXt", {'a', 0, 'b'}, TChunkPlace::BeforeIDAT};
  chunks.push_back(other);
  map->SetChunks(chunks);
  const std::optional<TTileGrid> grid = TakeGridChunk(*map);
  EXPECT_EQ(grid.has_value(), GetParam().Grid.has_value());
  if (grid && GetParam().Grid) {
    // Not EXPECT_EQ: that compares inside gtest's templates, where argument-dependent lookup does
    // not find an operator of this unnamed namespace.
    EXPECT_TRUE(*grid == *GetParam().Grid);
  }
  std::erase_if(chunks, [](const TPngChunk& AChunk) { return AChunk.Name == "bxGd"; });
  EXPECT_EQ(map->Chunks(), chunks);
}

// The counts must be exactly the whole tiles that fit: size 24 gives 100 / 24 = 4 columns and 50 /
// 24 = 2 rows, so 3 columns are refused as much as 3 rows. Size 51 gives 1 column but 0 rows and
// is no grid. 0xFFFFFFE7 is -25 as a signed number.
INSTANTIATE_TEST_SUITE_P(
    Chunks, GridChunkRead,
    testing::Values(TChunkCase{"None", {}, std::nullopt},
                    TChunkCase{"Exact", {GridChunk(Numbers(25, 4, 2))}, TTileGrid{25, 4, 2}},
                    TChunkCase{"WithRemainder", {GridChunk(Numbers(24, 4, 2))}, TTileGrid{24, 4, 2}},
                    TChunkCase{"OnePixelTiles", {GridChunk(Numbers(1, 100, 50))}, TTileGrid{1, 100, 50}},
                    TChunkCase{"FewerColumnsThanFit", {GridChunk(Numbers(24, 3, 2))}, std::nullopt},
                    TChunkCase{"MoreRowsThanFit", {GridChunk(Numbers(25, 4, 3))}, std::nullopt},
                    TChunkCase{"TileLargerThanMap", {GridChunk(Numbers(51, 1, 0))}, std::nullopt},
                    TChunkCase{"TileSizeZero", {GridChunk(Numbers(0, 4, 2))}, std::nullopt},
                    TChunkCase{"Negative", {GridChunk(Numbers(0xFFFFFFE7u, 4, 2))}, std::nullopt},
                    TChunkCase{"Short", {GridChunk({0, 0, 0, 25, 0, 0, 0, 4, 0, 0, 0})}, std::nullopt},
                    TChunkCase{"Long", {GridChunk([] {
                                 std::vector<uint8_t> data = Numbers(25, 4, 2);
                                 data.push_back(0);
                                 return data;
                               }())},
                               std::nullopt},
                    TChunkCase{"Twice", {GridChunk(Numbers(25, 4, 2)), GridChunk(Numbers(25, 4, 2))}, std::nullopt},
                    TChunkCase{"OtherNameAlike", {GridChunk(Numbers(25, 4, 2), "bxGD")}, std::nullopt}),
    [](const testing::TestParamInfo<TChunkCase>& AInfo) { return std::string(AInfo.param.Name); });

// Saved, the view's grid goes with the map when it fits and is left out
// when not (a map narrower than its 16 tiles); the file's old chunk goes.
TEST(GridChunk, ASavedMapCarriesTheViewsGridOnlyWhenItFits) {
  QTemporaryDir files;
  TTileView view(nullptr);
  const std::unique_ptr<TPngImage> map = PatternImage(100, 50);
  map->SetChunks({GridChunk(Numbers(25, 4, 2))});
  view.SetTileMap(*map, TTileGrid{24, 4, 2});
  const QString file = files.filePath("map.png");
  view.SaveTileMap(file);
  TPngImage saved;
  saved.LoadFromFile(file.toStdString());
  EXPECT_EQ(saved.Chunks(), std::vector<TPngChunk>{GridChunk(Numbers(24, 4, 2))});
  // Tiles are now 100 / 16 = 6 pixels, of which 50 / 6 = 8 rows fit, not the 16 given, so no grid
  // may be written.
  view.SetTileMap(*map, 16, 16);
  view.SaveTileMap(file);
  saved.LoadFromFile(file.toStdString());
  EXPECT_TRUE(saved.Chunks().empty());
}

}  // namespace
