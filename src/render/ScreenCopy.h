#pragma once

#include <QImage>
#include <cstdint>

class TPngImage;

// One axis of a stretching copy without smoothing: destination pixel k of
// Count() takes source pixel AStart + floor(k * ASourceCount / ACount), so
// enlarging repeats pixels and reducing drops them. A source count of 0
// repeats AStart.
class TAxisMap {
 public:
  TAxisMap(int32_t AStart, int32_t ASourceCount, int32_t ACount)
      : FStart(AStart), FSourceCount(ASourceCount), FCount(ACount) {}

  int32_t Count() const { return FCount; }
  int32_t operator[](int32_t K) const {
    return static_cast<int32_t>(FStart + int64_t{K} * FSourceCount / FCount);
  }
  // The source pixels actually taken, First() .. Last() inclusive, when Count() > 0.
  int32_t First() const { return FStart; }
  int32_t Last() const { return (*this)[FCount - 1]; }

 private:
  int32_t FStart, FSourceCount, FCount;
};

// The colour plane of ASource sampled through AColumns and ARows into AImage,
// an opaque screen image of AColumns.Count() x ARows.Count() pixels, made
// anew only when it has another size, so that repeated paints reuse its
// memory. Destination pixels whose source lies outside ASource become AOutside.
void StretchCopy(const TPngImage& ASource, const TAxisMap& AColumns, const TAxisMap& ARows, QRgb AOutside,
                 QImage& AImage);
