#include "image/BlockCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/Checked.h"
#include "rtl/Errors.h"

namespace {

// Trunc((ALength / AFromTile) * AToTile): divide first, then multiply, in
// extended precision; a tile size of 0 fails the division. Equal tile sizes
// give ALength itself, which the quotient's rounding could make one less.
int32_t ResampledLength(int32_t ALength, int32_t AFromTile, int32_t AToTile) {
  if (AFromTile == AToTile && AFromTile != 0) return ALength;
  return rtl::Trunc(rtl::Quot(static_cast<long double>(ALength), static_cast<long double>(AFromTile)) * AToTile);
}

// Nearest neighbour toward the top-left: AStart + Trunc(AIndex * ARatio),
// the product of the integer and the double formed in extended precision.
int32_t SamplePosition(int32_t AStart, int32_t AIndex, double ARatio) {
  return rtl::Add(AStart, rtl::Trunc(static_cast<long double>(AIndex) * ARatio));
}

// Range check error unless both ends of a run of positions index an extent
// of ALength (image widths are at most 65536, so columns stay in 0..65535).
// Positions sampled with one ratio run one way, so the ends bound them all.
void CheckSpan(int32_t AFirst, int32_t ALast, int32_t ALength) {
  rtl::CheckRange(AFirst, 0, int64_t{ALength} - 1);
  rtl::CheckRange(ALast, 0, int64_t{ALength} - 1);
}

}  // namespace

TPoint BlockCopySize(const TPngImage& ASource, const TRect& ABlock, int32_t ASourceTile, int32_t ATargetTile) {
  const int32_t right = std::min(ABlock.Right, ASource.Width());
  const int32_t bottom = std::min(ABlock.Bottom, ASource.Height());
  return TPoint{ResampledLength(rtl::Sub(right, ABlock.Left), ASourceTile, ATargetTile),
                ResampledLength(rtl::Sub(bottom, ABlock.Top), ASourceTile, ATargetTile)};
}

TRect BlockCopyTarget(const TPngImage& ASource, const TRect& ABlock, int32_t ASourceTile, const TPngImage& ATarget,
                      TPoint AAt, int32_t ATargetTile) {
  const TPoint size = BlockCopySize(ASource, ABlock, ASourceTile, ATargetTile);
  int32_t width = size.X, height = size.Y;
  if (rtl::Add(AAt.Y, height) > ATarget.Height()) height = rtl::Sub(ATarget.Height(), AAt.Y);
  if (rtl::Add(AAt.X, width) > ATarget.Width()) width = rtl::Sub(ATarget.Width(), AAt.X);
  return TRect{AAt.X, AAt.Y, rtl::Add(AAt.X, width), rtl::Add(AAt.Y, height)};
}

double BlockCopyRatio(int32_t ASourceTile, int32_t ATargetTile) {
  return static_cast<double>(rtl::Quot(static_cast<long double>(ASourceTile), static_cast<long double>(ATargetTile)));
}

void CopyBlock(const TPngImage& ASource, TPoint AFrom, double ARatio, TPngImage& ATarget, const TRect& ATo) {
  if (IsEmpty(ATo)) return;
  if (!ASource.Transparent() || !ATarget.Transparent()) throw Exception("A block copy needs two images with alpha planes");
  const int32_t width = ATo.Right - ATo.Left, height = ATo.Bottom - ATo.Top;
  std::vector<int32_t> columns(static_cast<size_t>(width));
  for (int32_t j = 0; j < width; ++j) columns[j] = SamplePosition(AFrom.X, j, ARatio);
  CheckSpan(columns.front(), columns.back(), ASource.Width());
  CheckSpan(AFrom.Y, SamplePosition(AFrom.Y, height - 1, ARatio), ASource.Height());
  CheckSpan(ATo.Left, ATo.Right - 1, ATarget.Width());
  CheckSpan(ATo.Top, ATo.Bottom - 1, ATarget.Height());

  const bool straight = ARatio == 1.0;
  for (int32_t i = 0; i < height; ++i) {
    const int32_t sourceRow = SamplePosition(AFrom.Y, i, ARatio);
    const uint8_t* sourceAlpha = ASource.AlphaScanline(sourceRow);
    const uint8_t* sourceColour = ASource.Scanline(sourceRow);
    uint8_t* targetAlpha = ATarget.AlphaScanline(ATo.Top + i) + ATo.Left;
    uint8_t* targetColour = ATarget.Scanline(ATo.Top + i) + size_t(ATo.Left) * 3;
    if (straight) {  // rows may overlap when an image is copied onto itself
      std::memmove(targetAlpha, sourceAlpha + AFrom.X, size_t(width));
      std::memmove(targetColour, sourceColour + size_t(AFrom.X) * 3, size_t(width) * 3);
      continue;
    }
    for (int32_t j = 0; j < width; ++j) targetAlpha[j] = sourceAlpha[columns[j]];
    for (int32_t j = 0; j < width; ++j) std::memcpy(targetColour + size_t(j) * 3, sourceColour + size_t(columns[j]) * 3, 3);
  }
}
