/*
 * Rectangle arithmetic and row-by-row pixel work for building a picture: colour is copied or
 * blended from one image to another, and grid lines and outlines are worked out as one-pixel-thick
 * rectangles of the kind FillRects paints. The drawing functions cut their areas to the images
 * with Intersect and skip what IsEmpty rejects, so an area may reach outside. No state is kept
 * between calls.
 */
#include "tileview/Composition.h"

#include <algorithm>
#include <cstring>

#include "image/PixelRows.h"
#include "image/PngImage.h"
#include "rtl/Checked.h"

namespace composition {

namespace {

// The indices i in 1 .. ALastIndex whose line at ATileSize * i lies in
// [AStart, AEnd), AStart >= 0, as First .. Last (none when Last < First). With
// a tile size of 0 every line lies on 0 and one of them stands for all.
struct TLineRange {
  int64_t First = 1, Last = 0;
};

TLineRange LinesIn(int32_t ATileSize, int32_t ALastIndex, int32_t AStart, int32_t AEnd) {
  if (AEnd <= AStart || ALastIndex < 1) return {};
  // The first index is rounded up and the last rounded down. With tiles of 16, a last index of 4
  // and the range 20 to 50, First is 35 / 16 = 2 and Last is 49 / 16 = 3: the lines at 32 and 48.
  // The sums are 64-bit so that a start near the int32_t limit cannot overflow.
  if (ATileSize > 0)
    return {std::max<int64_t>(1, (int64_t{AStart} + ATileSize - 1) / ATileSize),
            std::min<int64_t>(ALastIndex, (int64_t{AEnd} - 1) / ATileSize)};
  if (ATileSize == 0 && AStart == 0) return {1, 1};
  return {};
}

}  // namespace

// Rectangles that do not meet give an inverted result: spans 0 to 10 and 20 to 30 give Left 20 and
// Right 10. Test it with IsEmpty before using its width or height.
TRect Intersect(const TRect& A, const TRect& B) {
  return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom)};
}

TRect Union(const TRect& A, const TRect& B) {
  // An empty operand is dropped, or its coordinates would stretch the result.
  if (IsEmpty(A)) return B;
  if (IsEmpty(B)) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

bool IsEmpty(const TRect& ARect) { return ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top; }

bool Contains(const TRect& AOuter, const TRect& AInner) {
  return IsEmpty(AInner) || (AOuter.Left <= AInner.Left && AOuter.Top <= AInner.Top &&
                             AInner.Right <= AOuter.Right && AInner.Bottom <= AOuter.Bottom);
}

TRect Bounds(const TPngImage& AImage) { return TRect{0, 0, AImage.Width(), AImage.Height()}; }

void CopyArea(TPngImage& ADest, const TPngImage& ASource, const TRect& AArea) {
  const TRect area = Intersect(Intersect(AArea, Bounds(ADest)), Bounds(ASource));
  if (IsEmpty(area)) return;
  // Both images use the same coordinates, so one offset serves both rows. Left 10 and Right 14
  // give offset 30 and 12 bytes. Only colour is copied; the alpha plane of ADest stays.
  const size_t offset = size_t(area.Left) * 3, bytes = size_t(area.Right - area.Left) * 3;
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    std::memcpy(ADest.Scanline(y) + offset, ASource.Scanline(y) + offset, bytes);
}

void BlendArea(TPngImage& ADest, const TPngImage& ASource, const TRect& AArea) {
  if (!ASource.Transparent()) return CopyArea(ADest, ASource, AArea);
  const TRect area = Intersect(Intersect(AArea, Bounds(ADest)), Bounds(ASource));
  if (IsEmpty(area)) return;
  const int32_t width = area.Right - area.Left;
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    PixelRows::Blend(ADest.Scanline(y) + size_t(area.Left) * 3, ASource.Scanline(y) + size_t(area.Left) * 3,
                     ASource.AlphaScanline(y) + area.Left, width);
}

void FillRects(TPngImage& AImage, std::span<const TRect> ARects, TColor AColor) {
  std::vector<TRect> parts;
  // Spans the rows of all the parts, so that the image is walked once from top to bottom however
  // many rectangles there are.
  TRect rows;
  for (const TRect& rect : ARects) {
    const TRect part = Intersect(rect, Bounds(AImage));
    if (IsEmpty(part)) continue;
    parts.push_back(part);
    rows = Union(rows, part);
  }
  const uint8_t pixel[3] = {BlueOf(AColor), GreenOf(AColor), RedOf(AColor)};
  for (int32_t y = rows.Top; y < rows.Bottom; ++y) {
    uint8_t* row = AImage.Scanline(y);
    for (const TRect& part : parts) {
      if (y < part.Top || y >= part.Bottom) continue;
      if (part.Right - part.Left == 1)  // a vertical line: one pixel a row
        std::memcpy(row + size_t(part.Left) * 3, pixel, 3);
      else
        PixelRows::Fill(row, part.Left, part.Right, AColor);
    }
  }
}

std::vector<TRect> GridLines(int32_t ATileSize, int32_t ACountX, int32_t ACountY, const TRect& ABounds,
                             const TRect& AArea) {
  std::vector<TRect> lines;
  const TRect area = Intersect(AArea, ABounds);
  if (IsEmpty(area)) return lines;
  // Lines lie only between tiles: 4 rows of 16 pixels give 16, 32 and 48, not 0 or 64.
  const TLineRange rows = LinesIn(ATileSize, rtl::Sub(ACountY, 1), area.Top, area.Bottom);
  for (int64_t i = rows.First; i <= rows.Last; ++i) {
    // The index was limited by the area's end, so the product stays below it.
    const int32_t y = rtl::Mul(ATileSize, static_cast<int32_t>(i));
    lines.push_back(TRect{area.Left, y, area.Right, y + 1});
  }
  const TLineRange columns = LinesIn(ATileSize, rtl::Sub(ACountX, 1), area.Left, area.Right);
  for (int64_t i = columns.First; i <= columns.Last; ++i) {
    const int32_t x = rtl::Mul(ATileSize, static_cast<int32_t>(i));
    lines.push_back(TRect{x, area.Top, x + 1, area.Bottom});
  }
  return lines;
}

std::array<TRect, 4> OutlineSides(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const int32_t left = std::min(X1, X2), right = std::max(X1, X2);
  const int32_t top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
  if (left == right || top == bottom) return {};
  // Right and Bottom are exclusive, hence the - 1: corners (10, 20) and (4, 8) put the right side
  // on column 9 and the bottom on row 19. Corner pixels belong to two sides.
  return {TRect{left, top, right, top + 1}, TRect{left, bottom - 1, right, bottom},
          TRect{left, top, left + 1, bottom}, TRect{right - 1, top, right, bottom}};
}

}  // namespace composition
