#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/Types.h"

class TPngImage;

// How many tiles a sheet is cut into, across and down.
struct TTileCounts {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TTileCounts&, const TTileCounts&) = default;
};

// The grid that cuts a tile sheet into square tiles: Margin pixels before the
// first column and the first row, Spacing pixels between neighbouring tiles,
// CountX x CountY tiles of TileSize pixels. Whatever lies past the last tile
// (a strip narrower than a tile, a margin after it) is the remainder, which
// the cut leaves out.
//
// The setters link the numbers as a person types them: a count sets the tile
// size to what it cuts and the other count to what fits; the tile size, the
// margin and the spacing set both counts to what fits. Refusal says why the
// numbers do not cut a grid that fits the sheet.
class TSheetGrid {
 public:
  struct TNumbers {
    int32_t CountX = 16, CountY = 16, TileSize = 1, Margin = 0, Spacing = 0;
    friend bool operator==(const TNumbers&, const TNumbers&) = default;
  };

  // A sheet of ASheetWidth x ASheetHeight pixels cut into 16 columns, the
  // tiles as wide as that makes them, and the rows that fit.
  TSheetGrid(int32_t ASheetWidth, int32_t ASheetHeight);

  int32_t SheetWidth() const { return FSheetWidth; }
  int32_t SheetHeight() const { return FSheetHeight; }
  const TNumbers& Numbers() const { return FNumbers; }
  // Taken as they are, unlinked: a grid given whole (remembered, or named on
  // the command line) may leave rows or columns that would fit unused.
  void SetNumbers(const TNumbers& ANumbers) { FNumbers = ANumbers; }
  // ACountX columns and ACountY rows of tiles as wide as the columns make
  // them, without margin or spacing.
  void SetCounts(int32_t ACountX, int32_t ACountY);

  void SetCountX(int32_t Value);
  void SetCountY(int32_t Value);
  void SetTileSize(int32_t Value);
  void SetMargin(int32_t Value);
  void SetSpacing(int32_t Value);

  // Why the numbers cut no grid that fits the sheet, naming the field to
  // change and its range; empty when they do.
  std::string Refusal() const;
  // Tile (AColumn, ARow) in sheet pixels.
  TRect Tile(int32_t AColumn, int32_t ARow) const;
  // The tiles packed edge to edge in their order, CountX * TileSize by
  // CountY * TileSize pixels, of ASheet's colour type and bit depth. Raises
  // the refusal, and ERangeError for a sheet of another size than the grid's.
  std::unique_ptr<TPngImage> Cut(const TPngImage& ASheet) const;

  // How many tiles of ATileSize fit in ASide pixels after AMargin, ASpacing
  // apart; 0 when none does.
  static int32_t Fitting(int32_t ASide, int32_t ATileSize, int32_t AMargin, int32_t ASpacing);
  // The largest tile size of which ACount fit in ASide pixels so; 0 when
  // none does.
  static int32_t TileSizeFor(int32_t ASide, int32_t ACount, int32_t AMargin, int32_t ASpacing);

 private:
  void FitCounts();
  // The refusal of one direction: AField its count's name, ASide the
  // sheet's pixels that way, ACount its count.
  std::string AxisRefusal(const char* AField, const char* AWhat, const char* ADimension, int32_t ASide,
                          int32_t ACount) const;

  int32_t FSheetWidth, FSheetHeight;
  TNumbers FNumbers;
};
