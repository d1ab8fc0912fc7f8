#include "render/ScreenCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/PngImage.h"

namespace {

// How many leading destination pixels take a source pixel below ALimit (the
// mapping never decreases, so they come first).
int32_t InsideCount(const TAxisMap& AAxis, int32_t ALimit) {
  int32_t low = 0, high = AAxis.Count();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (AAxis[middle] < ALimit) low = middle + 1;
    else high = middle;
  }
  return low;
}

// Each pixel read as four bytes, blue, green, red and one beyond, then made
// opaque: one load a pixel. The AWholeReads leading pixels have a byte after
// them; the rest, in the image's last column, are read bytewise.
void ConvertRow(QRgb* ADest, const uint8_t* ASourceRow, const std::vector<int32_t>& AOffsets, size_t AWholeReads) {
  for (size_t x = 0; x < AWholeReads; ++x) {
    uint32_t bgrx;
    std::memcpy(&bgrx, ASourceRow + AOffsets[x], 4);
    ADest[x] = bgrx | 0xFF000000u;
  }
  for (size_t x = AWholeReads; x < AOffsets.size(); ++x) {
    const uint8_t* bgr = ASourceRow + AOffsets[x];
    ADest[x] = 0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
  }
}

// The same conversion for columns taken one for one: four pixels are twelve
// bytes, read as two words, so no read passes the row's end.
void ConvertStraightRow(QRgb* ADest, const uint8_t* ASource, size_t ACount) {
  size_t x = 0;
  for (; x + 4 <= ACount; x += 4) {
    uint64_t low;
    uint32_t high;
    std::memcpy(&low, ASource + x * 3, 8);
    std::memcpy(&high, ASource + x * 3 + 8, 4);
    ADest[x] = 0xFF000000u | static_cast<uint32_t>(low & 0xFFFFFF);
    ADest[x + 1] = 0xFF000000u | static_cast<uint32_t>(low >> 24 & 0xFFFFFF);
    ADest[x + 2] = 0xFF000000u | static_cast<uint32_t>(low >> 48) | (high & 0xFF) << 16;
    ADest[x + 3] = 0xFF000000u | high >> 8;
  }
  for (; x < ACount; ++x) {
    const uint8_t* bgr = ASource + x * 3;
    ADest[x] = 0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
  }
}

}  // namespace

void StretchCopy(const TPngImage& ASource, const TAxisMap& AColumns, const TAxisMap& ARows, QRgb AOutside,
                 QImage& AImage) {
  const QSize size(AColumns.Count(), ARows.Count());
  if (AImage.size() != size || AImage.format() != QImage::Format_RGB32) AImage = QImage(size, QImage::Format_RGB32);
  if (AImage.isNull()) return;
  const int32_t insideColumns = InsideCount(AColumns, ASource.Width());
  const int32_t insideRows = InsideCount(ARows, ASource.Height());
  std::vector<int32_t> offsets(static_cast<size_t>(insideColumns));
  for (int32_t x = 0; x < insideColumns; ++x) offsets[x] = AColumns[x] * 3;
  // A pixel of the last column may end the plane: it has no fourth byte.
  const size_t wholeReads = static_cast<size_t>(InsideCount(AColumns, ASource.Width() - 1));
  const bool straight = insideColumns > 0 && AColumns.Last() - AColumns.First() + 1 == AColumns.Count();

  const qsizetype stride = AImage.bytesPerLine();
  uchar* bits = AImage.bits();
  for (int32_t y = 0; y < ARows.Count(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
    if (y >= insideRows) {
      std::fill_n(line, AColumns.Count(), AOutside);
      continue;
    }
    if (y > 0 && ARows[y] == ARows[y - 1])
      std::memcpy(line, bits + (y - 1) * stride, size_t(AColumns.Count()) * sizeof(QRgb));
    else {
      if (straight) ConvertStraightRow(line, ASource.Scanline(ARows[y]) + size_t(AColumns.First()) * 3, offsets.size());
      else ConvertRow(line, ASource.Scanline(ARows[y]), offsets, wholeReads);
      std::fill(line + insideColumns, line + AColumns.Count(), AOutside);
    }
  }
}
