/*
 * Builds a 32-bit screen image from a map of three bytes per pixel, looking up the source column
 * and row of each destination pixel in two axis maps. The columns' byte offsets are computed once
 * and serve all rows. Whatever maps past the source's right or bottom edge gets the outside
 * colour.
 */
#include "tileview/ScreenCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/PngImage.h"

namespace {

// How many leading destination pixels take a source pixel below ALimit (the
// mapping never decreases, so they come first).
int32_t InsideCount(const TAxisMap& AAxis, int32_t ALimit) {
  // Binary search: for mapped values 0 0 1 1 2 and a limit of 2, it probes 2, 4 and 3 and returns
  // 4.
  int32_t low = 0, high = AAxis.Count();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (AAxis[middle] < ALimit) low = middle + 1;
    else high = middle;
  }
  return low;
}

void ConvertRow(QRgb* ADest, const uint8_t* ASourceRow, const std::vector<int32_t>& AOffsets) {
  const size_t count = AOffsets.size();
  for (size_t x = 0; x < count; ++x) {
    const uint8_t* bgr = ASourceRow + AOffsets[x];
    ADest[x] = 0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
  }
}

}  // namespace

QImage StretchCopy(const TPngImage& ASource, const TAxisMap& AColumns, const TAxisMap& ARows, QRgb AOutside) {
  QImage image(AColumns.Count(), ARows.Count(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  const int32_t insideColumns = InsideCount(AColumns, ASource.Width());
  const int32_t insideRows = InsideCount(ARows, ASource.Height());
  std::vector<int32_t> offsets(static_cast<size_t>(insideColumns));
  for (int32_t x = 0; x < insideColumns; ++x) offsets[x] = AColumns[x] * 3;

  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();
  for (int32_t y = 0; y < ARows.Count(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
    if (y >= insideRows) {
      std::fill_n(line, AColumns.Count(), AOutside);
      continue;
    }
    // An enlarged map repeats source rows, so the finished line above is copied, its outside
    // pixels included.
    if (y > 0 && ARows[y] == ARows[y - 1])
      std::memcpy(line, bits + (y - 1) * stride, size_t(AColumns.Count()) * sizeof(QRgb));
    else {
      ConvertRow(line, ASource.Scanline(ARows[y]), offsets);
      std::fill(line + insideColumns, line + AColumns.Count(), AOutside);
    }
  }
  return image;
}
