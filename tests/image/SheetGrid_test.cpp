/*
 * Checks how a grid over a sheet keeps its numbers in step and how it cuts the tiles. Cases set
 * numbers in the order a person types them, compare the linked result, then cut a DrawnSheet and
 * verify it pixel by pixel with ExpectPacked. Numbers that do not fit are set directly; the grid
 * must then give a refusal text, and Cut must raise the same text. The last tests cover a cut that
 * shares memory with the sheet and a sheet of the wrong size.
 */
#include "image/SheetGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "image/PixelPictures.h"
#include "image/SheetCut.h"
#include "image/PngImage.h"
#include "rtl/Errors.h"

namespace {

using ::testing::HasSubstr;
using TNumbers = TSheetGrid::TNumbers;

// A sheet whose every pixel tells where it lies: colour from x and y, alpha
// from their sum, so a pixel taken from the wrong place shows.
std::unique_ptr<TPngImage> DrawnSheet(int32_t AWidth, int32_t AHeight) {
  auto sheet = std::make_unique<TPngImage>(COLOR_RGBALPHA, 8, AWidth, AHeight);
  for (int32_t y = 0; y < AHeight; ++y)
    for (int32_t x = 0; x < AWidth; ++x) {
      // The third channel holds the bits above 255, four for x and four for y, so colours are
      // distinct up to 4096 pixels a side. Pixel (1000, 700) gets 232, 188 and 3 | 2 << 4 = 35.
      sheet->SetPixel(x, y, RGB(x & 255, y & 255, (x >> 8) | (y >> 8) << 4));
      sheet->AlphaScanline(y)[x] = static_cast<uint8_t>(x + y);
    }
  return sheet;
}

struct TCutCase {
  const char* Name;
  int32_t Width, Height;
  std::function<void(TSheetGrid&)> Type;  // what the person types, in order
  // In the order columns, rows, tile size, margin, spacing.
  TNumbers Expected;
};

void PrintTo(const TCutCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SheetGridCut : public ::testing::TestWithParam<TCutCase> {};

TEST_P(SheetGridCut, LinksTheNumbersAndCutsTheTilesTheyName) {
  const TCutCase& test = GetParam();
  TSheetGrid grid(test.Width, test.Height);
  test.Type(grid);
  // Stops here on a mismatch, as the cut below is checked against the expected numbers.
  ASSERT_EQ(grid.Numbers(), test.Expected);
  EXPECT_EQ(grid.Refusal(), "");
  const auto sheet = DrawnSheet(test.Width, test.Height);
  ExpectPacked(*sheet, test.Expected, *grid.Cut(*sheet));
}

// Typed columns set the tile size, which sets the rows: 10 columns on 256 pixels give 256 / 10 =
// 25, and 256 / 25 = 10 rows. Typed rows work the other way: 960 / 30 = 32, then 1024 / 32 = 32
// columns.
INSTANTIATE_TEST_SUITE_P(
    Grids, SheetGridCut,
    ::testing::Values(
        TCutCase{"Opens16Columns", 256, 256, [](TSheetGrid&) {}, {16, 16, 16, 0, 0}},
        TCutCase{"OpensWithTheRowsThatFit", 1024, 960, [](TSheetGrid&) {}, {16, 15, 64, 0, 0}},
        TCutCase{"TypedColumnsBeyond25", 1024, 960, [](TSheetGrid& AGrid) { AGrid.SetCountX(32); },
                 {32, 30, 32, 0, 0}},
        TCutCase{"TypedRows", 1024, 960, [](TSheetGrid& AGrid) { AGrid.SetCountY(30); }, {32, 30, 32, 0, 0}},
        TCutCase{"ColumnsRoundTheTileDown", 256, 256, [](TSheetGrid& AGrid) { AGrid.SetCountX(10); },
                 {10, 10, 25, 0, 0}},
        TCutCase{"TileSizeWithRemainder", 384, 217, [](TSheetGrid& AGrid) { AGrid.SetTileSize(24); },
                 {16, 9, 24, 0, 0}},
        TCutCase{"MarginAndSpacingOf1", 250, 217,
                 [](TSheetGrid& AGrid) {
                   // Ten columns fill the width exactly: 1 + 10 × 24 + 9 = 250. Nine rows would
                   // need 1 + 9 × 24 + 8 = 225 of 217 pixels, so eight remain.
                   AGrid.SetTileSize(24);
                   AGrid.SetMargin(1);
                   AGrid.SetSpacing(1);
                 },
                 {10, 8, 24, 1, 1}},
        TCutCase{"CountsWithSpacing", 250, 217,
                 [](TSheetGrid& AGrid) {
                   // The same grid reached from the other side: the tile size follows from (250 -
                   // 1 - 9) / 10 = 24.
                   AGrid.SetMargin(1);
                   AGrid.SetSpacing(1);
                   AGrid.SetCountX(10);
                 },
                 {10, 8, 24, 1, 1}},
        TCutCase{"CommandLineCountsLeaveRowsUnused", 256, 256, [](TSheetGrid& AGrid) { AGrid.SetCounts(16, 3); },
                 {16, 3, 16, 0, 0}},
        TCutCase{"OneTileOfTheWholeSheet", 40, 40, [](TSheetGrid& AGrid) { AGrid.SetCountX(1); },
                 {1, 1, 40, 0, 0}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Margin 1 and spacing 1 around 2-pixel tiles: the '.' pixels and the
// remainder column and row at the far edges are left out.
TEST(SheetGrid, CutLeavesOutMarginSpacingAndRemainder) {
  const auto sheet = ImageOf({
      ".......",
      ".rb.yg.",
      ".bg.ry.",
      ".......",
      ".##.gr.",
      ".#r.bb.",
      ".......",
  });
  TSheetGrid grid(7, 7);
  // Tiles start at 1 + index × 3, so at 1 and 4, and the last ends at pixel 5.
  grid.SetNumbers({2, 2, 2, 1, 1});
  EXPECT_EQ(PictureOf(*grid.Cut(*sheet)), (TPicture{"rbyg", "bgry", "##gr", "#rbb"}));
}

struct TRefusalCase {
  const char* Name;
  int32_t Width, Height;
  TNumbers Numbers;
  // The full text, expected both from Refusal and from the exception.
  const char* Refusal;
};

void PrintTo(const TRefusalCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SheetGridRefusal : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(SheetGridRefusal, NamesTheFieldAndItsRangeAndCutsNothing) {
  const TRefusalCase& test = GetParam();
  TSheetGrid grid(test.Width, test.Height);
  // SetNumbers must take the numbers as they are, without fitting them, or there would be nothing
  // to refuse.
  grid.SetNumbers(test.Numbers);
  EXPECT_EQ(grid.Refusal(), test.Refusal);
  const auto sheet = DrawnSheet(test.Width, test.Height);
  try {
    grid.Cut(*sheet);
    FAIL() << "cut a grid that does not fit";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), test.Refusal);
  }
}

// The range in a text follows from the other numbers: 40 columns need 1 + 40 × 24 + 39 = 1000
// pixels, 41 need 1025 of 1024. A margin leaves room for one tile on the shorter side, 100 - 24 =
// 76. With several numbers wrong the tile size is named before the columns, as with 2000 columns
// of size 0.
INSTANTIATE_TEST_SUITE_P(
    Grids, SheetGridRefusal,
    ::testing::Values(
        TRefusalCase{"SixteenSquareRowsTooTall", 1024, 960, {16, 16, 64, 0, 0},
                     "Y: 16 rows of 64-pixel square tiles need 1024 pixels, the sheet is 960 high: "
                     "Y must be from 1 to 15"},
        TRefusalCase{"ColumnsWithSpacingTooWide", 1024, 960, {42, 30, 24, 1, 1},
                     "X: 42 columns of 24-pixel square tiles after a margin of 1, 1 apart need 1050 pixels, "
                     "the sheet is 1024 wide: X must be from 1 to 40"},
        TRefusalCase{"NoColumns", 100, 100, {0, 4, 24, 0, 0}, "X must be from 1 to 4"},
        TRefusalCase{"TilesOfNoPixel", 1024, 960, {2000, 1, 0, 0, 0},
                     "Tile size must be from 1 to 960 on a sheet of 1024 x 960 pixels (the tiles are square)"},
        TRefusalCase{"TileLargerThanTheSheet", 48, 80, {1, 1, 64, 0, 0},
                     "Tile size must be from 1 to 48 on a sheet of 48 x 80 pixels (the tiles are square)"},
        TRefusalCase{"MarginPastTheSheet", 100, 200, {1, 1, 24, 90, 0},
                     "Margin must be from 0 to 76 for 24-pixel tiles on a sheet of 100 x 200 pixels"},
        TRefusalCase{"NegativeSpacing", 100, 100, {2, 2, 24, 0, -1},
                     "Spacing must be from 0 to 100 on a sheet of 100 x 100 pixels"},
        // One tile fits whatever lies after it, but a spacing past the sheet
        // overflows where the next tile would begin.
        TRefusalCase{"SpacingPastTheSheet", 256, 32, {1, 1, 16, 0, 2147483647},
                     "Spacing must be from 0 to 256 on a sheet of 256 x 32 pixels"},
        TRefusalCase{"MoreColumnsThanPixels", 256, 32, {2147483647, 1, 16, 0, 0}, "X must be from 1 to 16"},
        TRefusalCase{"MoreRowsThanPixels", 256, 32, {1, 2147483647, 1, 31, 256},
                     "Y must be from 1 to 1"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Nothing to leave out: the tiles are the sheet, and share its planes.
TEST(SheetGrid, CutOfAWholeSheetCopiesNoPixels) {
  const auto sheet = DrawnSheet(64, 48);
  TSheetGrid grid(64, 48);
  grid.SetTileSize(16);
  const auto tiles = grid.Cut(*sheet);
  const TPngImage& read = *tiles;
  // Compares addresses, not pixels: equal pointers to the last row mean the same memory. Both are
  // taken through const images, as the other access is for writing.
  EXPECT_EQ(read.Scanline(47), static_cast<const TPngImage&>(*sheet).Scanline(47));
  EXPECT_EQ(read.Width(), 64);
  EXPECT_EQ(read.Height(), 48);
}

TEST(SheetGrid, CutOfASheetOfAnotherSizeRaises) {
  TSheetGrid grid(64, 64);
  // One row short is enough: the sheet must have the very size the grid was made for.
  EXPECT_THROW(grid.Cut(*DrawnSheet(64, 63)), ERangeError);
}

}  // namespace
