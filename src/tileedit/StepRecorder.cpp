#include "tileedit/StepRecorder.h"

#include <cstring>

#include "image/Rects.h"

namespace {

// ABefore's planes := AMap's, in place when the sizes agree (the planes are
// row-major and unpadded).
void CopyPixels(const TPngImage& AMap, TPngImage& ABefore) {
  if (ABefore.Width() != AMap.Width() || ABefore.Height() != AMap.Height() ||
      ABefore.Transparent() != AMap.Transparent() || AMap.Height() == 0)
    return ABefore.Assign(AMap);
  const size_t pixels = size_t(AMap.Width()) * size_t(AMap.Height());
  std::memcpy(ABefore.Scanline(0), AMap.Scanline(0), pixels * 3);
  if (AMap.Transparent()) std::memcpy(ABefore.AlphaScanline(0), AMap.AlphaScanline(0), pixels);
}

// The pixels [First, Last + 1) of two rows of ABytesPerPixel bytes a pixel
// between which they differ; empty when they agree.
TRect RowDifference(const uint8_t* A, const uint8_t* B, size_t ABytes, int ABytesPerPixel, int32_t ARow) {
  if (std::memcmp(A, B, ABytes) == 0) return TRect{};
  size_t first = 0, last = ABytes - 1;
  while (A[first] == B[first]) ++first;
  while (A[last] == B[last]) --last;
  return TRect{int32_t(first / ABytesPerPixel), ARow, int32_t(last / ABytesPerPixel) + 1, ARow + 1};
}

}  // namespace

void TStepRecorder::Begin(const TPngImage& AMap, const QString& AName) {
  CopyPixels(AMap, FBefore);
  FName = AName;
  FRecording = true;
}

// A map of another size or kind than at Begin was replaced, not edited:
// nothing to compare (the editor cancels the recording when it makes a map).
TRect TStepRecorder::End(const TPngImage& AMap) {
  FRecording = false;
  if (AMap.Width() != FBefore.Width() || AMap.Height() != FBefore.Height() ||
      AMap.Transparent() != FBefore.Transparent())
    return TRect{};
  const size_t width = size_t(AMap.Width());
  TRect changed;
  for (int32_t y = 0; y < AMap.Height(); ++y) {
    changed = Union(changed, RowDifference(FBefore.Scanline(y), AMap.Scanline(y), width * 3, 3, y));
    if (AMap.Transparent())
      changed = Union(changed, RowDifference(FBefore.AlphaScanline(y), AMap.AlphaScanline(y), width, 1, y));
  }
  return changed;
}
