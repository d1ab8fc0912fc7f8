#include "image/SheetGrid.h"

#include <algorithm>
#include <cstring>

#include "image/PngImage.h"
#include "rtl/Checked.h"
#include "rtl/Errors.h"

namespace {

// The pixels ACount tiles take after the margin, spacing between them.
int64_t Needed(int32_t ACount, int32_t ATileSize, int32_t AMargin, int32_t ASpacing) {
  return int64_t{AMargin} + int64_t{ACount} * ATileSize + (int64_t{ACount} - 1) * ASpacing;
}

// " after a margin of 1, 1 apart": the parts of the grid that are not 0.
std::string GapWords(int32_t AMargin, int32_t ASpacing) {
  std::string words;
  if (AMargin > 0) words += " after a margin of " + std::to_string(AMargin);
  if (ASpacing > 0) words += (AMargin > 0 ? ", " : " ") + std::to_string(ASpacing) + " apart";
  return words;
}

}  // namespace

TSheetGrid::TSheetGrid(int32_t ASheetWidth, int32_t ASheetHeight)
    : FSheetWidth(ASheetWidth), FSheetHeight(ASheetHeight) {
  SetCountX(16);
}

void TSheetGrid::SetCounts(int32_t ACountX, int32_t ACountY) {
  FNumbers = TNumbers{ACountX, ACountY, TileSizeFor(FSheetWidth, ACountX, 0, 0), 0, 0};
}

void TSheetGrid::SetCountX(int32_t Value) {
  FNumbers.CountX = Value;
  FNumbers.TileSize = TileSizeFor(FSheetWidth, Value, FNumbers.Margin, FNumbers.Spacing);
  FNumbers.CountY = Fitting(FSheetHeight, FNumbers.TileSize, FNumbers.Margin, FNumbers.Spacing);
}

void TSheetGrid::SetCountY(int32_t Value) {
  FNumbers.CountY = Value;
  FNumbers.TileSize = TileSizeFor(FSheetHeight, Value, FNumbers.Margin, FNumbers.Spacing);
  FNumbers.CountX = Fitting(FSheetWidth, FNumbers.TileSize, FNumbers.Margin, FNumbers.Spacing);
}

void TSheetGrid::SetTileSize(int32_t Value) {
  FNumbers.TileSize = Value;
  FitCounts();
}

void TSheetGrid::SetMargin(int32_t Value) {
  FNumbers.Margin = Value;
  FitCounts();
}

void TSheetGrid::SetSpacing(int32_t Value) {
  FNumbers.Spacing = Value;
  FitCounts();
}

void TSheetGrid::FitCounts() {
  FNumbers.CountX = Fitting(FSheetWidth, FNumbers.TileSize, FNumbers.Margin, FNumbers.Spacing);
  FNumbers.CountY = Fitting(FSheetHeight, FNumbers.TileSize, FNumbers.Margin, FNumbers.Spacing);
}

int32_t TSheetGrid::Fitting(int32_t ASide, int32_t ATileSize, int32_t AMargin, int32_t ASpacing) {
  if (ATileSize < 1 || AMargin < 0 || ASpacing < 0 || int64_t{ASide} - AMargin < ATileSize) return 0;
  return static_cast<int32_t>(1 + (int64_t{ASide} - AMargin - ATileSize) / (int64_t{ATileSize} + ASpacing));
}

int32_t TSheetGrid::TileSizeFor(int32_t ASide, int32_t ACount, int32_t AMargin, int32_t ASpacing) {
  if (ACount < 1) return 0;
  const int64_t room = int64_t{ASide} - AMargin - (int64_t{ACount} - 1) * ASpacing;
  return static_cast<int32_t>(std::max<int64_t>(0, room / ACount));
}

// The tile size first, then the margin, as the counts' ranges depend on both.
// Each number is bounded by the sheet before any is multiplied, so that the
// grid's extent cannot overflow whatever the numbers came from (a typed field,
// an edited settings file).
std::string TSheetGrid::Refusal() const {
  const auto& [countX, countY, tileSize, margin, spacing] = FNumbers;
  const int32_t shorter = std::min(FSheetWidth, FSheetHeight), longer = std::max(FSheetWidth, FSheetHeight);
  const std::string sheet = " on a sheet of " + std::to_string(FSheetWidth) + " x " + std::to_string(FSheetHeight) +
                            " pixels";
  if (tileSize < 1 || tileSize > shorter)
    return "Tile size must be from 1 to " + std::to_string(shorter) + sheet + " (the tiles are square)";
  if (spacing < 0 || spacing > longer) return "Spacing must be from 0 to " + std::to_string(longer) + sheet;
  if (margin < 0 || margin > shorter - tileSize)
    return "Margin must be from 0 to " + std::to_string(shorter - tileSize) + " for " + std::to_string(tileSize) +
           "-pixel tiles" + sheet;
  std::string refusal = AxisRefusal("X", "columns", "wide", FSheetWidth, countX);
  return refusal.empty() ? AxisRefusal("Y", "rows", "high", FSheetHeight, countY) : refusal;
}

std::string TSheetGrid::AxisRefusal(const char* AField, const char* AWhat, const char* ADimension, int32_t ASide,
                                    int32_t ACount) const {
  const auto& [countX, countY, tileSize, margin, spacing] = FNumbers;
  const int64_t needed = Needed(ACount, tileSize, margin, spacing);
  if (ACount >= 1 && ACount <= ASide && needed <= ASide) return {};
  const std::string range = std::string(AField) + " must be from 1 to " +
                            std::to_string(Fitting(ASide, tileSize, margin, spacing));
  if (ACount < 1 || ACount > ASide) return range;
  return std::string(AField) + ": " + std::to_string(ACount) + " " + AWhat + " of " + std::to_string(tileSize) +
         "-pixel square tiles" + GapWords(margin, spacing) + " need " + std::to_string(needed) +
         " pixels, the sheet is " + std::to_string(ASide) + " " + ADimension + ": " + range;
}

TRect TSheetGrid::Tile(int32_t AColumn, int32_t ARow) const {
  const int32_t step = rtl::Add(FNumbers.TileSize, FNumbers.Spacing);
  const int32_t left = rtl::Add(FNumbers.Margin, rtl::Mul(AColumn, step));
  const int32_t top = rtl::Add(FNumbers.Margin, rtl::Mul(ARow, step));
  return TRect{left, top, rtl::Add(left, FNumbers.TileSize), rtl::Add(top, FNumbers.TileSize)};
}

// Row by row: each row of tiles is CountX runs of one sheet row.
std::unique_ptr<TPngImage> TSheetGrid::Cut(const TPngImage& ASheet) const {
  if (const std::string refusal = Refusal(); !refusal.empty()) throw Exception(refusal);
  if (ASheet.Width() != FSheetWidth || ASheet.Height() != FSheetHeight) throw ERangeError();
  const int32_t size = FNumbers.TileSize;
  // A grid that is the whole sheet leaves nothing out: the tiles share the
  // sheet's planes until either is written, and loading costs no copy.
  if (FNumbers.Margin == 0 && FNumbers.Spacing == 0 && int64_t{FNumbers.CountX} * size == FSheetWidth &&
      int64_t{FNumbers.CountY} * size == FSheetHeight) {
    auto whole = std::make_unique<TPngImage>();
    whole->Assign(ASheet);
    return whole;
  }
  auto tiles = std::make_unique<TPngImage>(ASheet.ColorType(), ASheet.BitDepth(), FNumbers.CountX * size,
                                           FNumbers.CountY * size);
  // The refusal bounded every tile by the sheet, so a column's place needs no
  // check of its own.
  const size_t step = size_t(rtl::Add(size, FNumbers.Spacing));
  for (int32_t row = 0; row < FNumbers.CountY; ++row)
    for (int32_t y = 0; y < size; ++y) {
      const int32_t from = Tile(0, row).Top + y, to = row * size + y;
      for (int32_t column = 0; column < FNumbers.CountX; ++column) {
        const size_t left = size_t(FNumbers.Margin) + size_t(column) * step, packed = size_t(column) * size_t(size);
        std::memcpy(tiles->Scanline(to) + packed * 3, ASheet.Scanline(from) + left * 3, size_t(size) * 3);
        if (ASheet.Transparent())
          std::memcpy(tiles->AlphaScanline(to) + packed, ASheet.AlphaScanline(from) + left, size_t(size));
      }
    }
  return tiles;
}
