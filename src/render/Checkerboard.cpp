/*
 * Keeps three ready-made pixel rows and serves painting, screen rows and the full image by
 * choosing among them with RowKind. MakeOpaque allocates the rows and has to run before DrawCells,
 * which writes into them. While the rows are empty the board counts as blank. Both calls drop the
 * cached image, which Image rebuilds through Paint when next asked.
 */
#include "render/Checkerboard.h"

#include <algorithm>
#include <cstring>

#include "image/PixelRows.h"
#include "image/Rects.h"
#include "rtl/Checked.h"

namespace {

// The values index the rows in FRows and in TScreenRows::Pixels, so their order is the storage
// order.
enum TRowKind { rkUpper, rkLower, rkWhite, RowKinds };

}  // namespace

TCheckerboard::TCheckerboard(int32_t AWidth, int32_t AHeight) : FWidth(AWidth), FHeight(AHeight) {}

void TCheckerboard::MakeOpaque() {
  const size_t rowBytes = size_t(FWidth) * 3;
  FRows.assign(rowBytes * RowKinds, 0xFF);
  FCellRows = 0;
  FImage.reset();
}

// The cells of every row of cells are alike: the first is laid on the upper
// and lower rows, column by column, until the board ends.
void TCheckerboard::DrawCells(const TTileGrid& AGrid) {
  const int32_t size = AGrid.TileSize;
  if (size <= 0 || AGrid.CountX < 0 || AGrid.CountY < 0) return;  // no cell reaches into the board
  const int32_t half = size / 2;
  uint8_t* upper = FRows.data() + size_t(FWidth) * 3 * rkUpper;
  uint8_t* lower = FRows.data() + size_t(FWidth) * 3 * rkLower;
  // The product is taken in 64 bits, so the loop ends at the board's edge before x could leave the
  // 32-bit range.
  for (int32_t i = 0; i <= AGrid.CountX && int64_t{size} * i < FWidth; ++i) {
    const int32_t x = rtl::Mul(size, i);
    // Size 5 on a board 8 wide: half is 2, so the upper row is grey at 0-1 and 5-6, the lower at
    // 2-4 and 7.
    const int32_t middle = std::min(rtl::Add(x, half), FWidth);
    PixelRows::Fill(upper, x, middle, clGray);
    PixelRows::Fill(lower, middle, std::min(rtl::Mul(size, rtl::Add(i, 1)), FWidth), clGray);
  }
  FTileSize = size;
  FHalf = half;
  FCellRows = std::min<int64_t>(FHeight, int64_t{size} * (int64_t{AGrid.CountY} + 1));
  FImage.reset();
}

int32_t TCheckerboard::RowKind(int32_t AY) const {
  if (FRows.empty() || AY < 0 || AY >= FHeight) return -1;
  // Testing FCellRows first also keeps the modulo from dividing by zero: before DrawCells both it
  // and FTileSize are 0, so each row is white.
  return AY >= FCellRows ? rkWhite : AY % FTileSize < FHalf ? rkUpper : rkLower;
}

TCheckerboard::TScreenRows TCheckerboard::ScreenRows(const TAxisSampling& AColumns) const {
  TScreenRows rows;
  if (FRows.empty()) return rows;
  // Coordinates start at 0 and increase, so End is the number of leading indices the board covers.
  rows.Width = AColumns.Within(0, FWidth).End;
  rows.Pixels.resize(size_t(rows.Width) * RowKinds);
  for (int32_t kind = 0; kind < RowKinds; ++kind) {
    const uint8_t* from = FRows.data() + size_t(FWidth) * 3 * kind;
    uint32_t* to = rows.Pixels.data() + size_t(rows.Width) * kind;
    if (AColumns.IsWhole()) PixelRows::ToScreen(to, from, rows.Width);
    else
      for (int32_t i = 0; i < rows.Width; ++i) PixelRows::ToScreen(to + i, from + size_t(AColumns[i]) * 3, 1);
  }
  return rows;
}

void TCheckerboard::Paint(TPngImage& AImage, const TRect& AArea) const {
  if (FRows.empty()) return;
  // Clipping to the board as well as the image keeps RowKind from returning -1, which Row would
  // turn into an offset before FRows.
  const TRect area = Intersect(Intersect(AArea, TRect{0, 0, FWidth, FHeight}), TRect{0, 0, AImage.Width(), AImage.Height()});
  if (IsEmpty(area)) return;
  const size_t offset = size_t(area.Left) * 3, bytes = size_t(area.Right - area.Left) * 3;
  for (int32_t y = area.Top; y < area.Bottom; ++y) std::memcpy(AImage.Scanline(y) + offset, Row(y) + offset, bytes);
}

// MakeOpaque and DrawCells free this image, so the reference must not be kept across them.
const TPngImage& TCheckerboard::Image() const {
  if (FImage) return *FImage;
  auto image = std::make_unique<TPngImage>(COLOR_RGBALPHA, 16, FWidth, FHeight);
  if (!FRows.empty())
    for (int32_t y = 0; y < FHeight; ++y) std::memset(image->AlphaScanline(y), 0xFF, size_t(FWidth));
  // Paint copies colour bytes only, which is why the alpha rows are filled separately above.
  Paint(*image, TRect{0, 0, FWidth, FHeight});
  FImage = std::move(image);
  return *FImage;
}
