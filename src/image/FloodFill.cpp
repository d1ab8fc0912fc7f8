#include "image/FloodFill.h"

#include <vector>

#include "image/PixelRows.h"
#include "image/PngImage.h"
#include "image/Rects.h"

namespace {

// Row Y - Dy was filled over [Left, Right); row Y is still to be searched
// there for pixels of the target colour.
struct TPending {
  int32_t Y, Left, Right, Dy;
};

class TFloodFill {
 public:
  TFloodFill(TPngImage& AImage, TColor ATarget, TColor AFill, const TRect& AClip, const TSpanSink& AOnSpan)
      : FImage(AImage), FTarget(ATarget), FFill(AFill), FClip(AClip), FOnSpan(AOnSpan) {}

  void Run(int32_t AX, int32_t AY) {
    const uint8_t* row = FImage.Scanline(AY);
    const int32_t left = PixelRows::RunStart(row, AX, FClip.Left, FTarget);
    const int32_t right = PixelRows::RunEnd(row, AX, FClip.Right, FTarget);
    Paint(AY, left, right);
    Push(AY - 1, left, right, -1);
    Push(AY + 1, left, right, 1);
    while (!FPending.empty()) {
      const TPending next = FPending.back();
      FPending.pop_back();
      Search(next);
    }
  }

 private:
  void Push(int32_t AY, int32_t ALeft, int32_t ARight, int32_t ADy) {
    if (AY >= FClip.Top && AY < FClip.Bottom && ALeft < ARight) FPending.push_back({AY, ALeft, ARight, ADy});
  }

  void Paint(int32_t AY, int32_t ALeft, int32_t ARight) {
    PixelRows::Fill(FImage.Scanline(AY), ALeft, ARight, FFill);
    if (FOnSpan) FOnSpan({AY, ALeft, ARight});
  }

  // Fills every run of the target colour that touches [Left, Right) of the
  // row, queues the row beyond each run, and queues the row it came from
  // where a run reaches past the parent span (those pixels were never searched).
  void Search(const TPending& AParent) {
    const uint8_t* row = FImage.Scanline(AParent.Y);
    int32_t x = PixelRows::NextOf(row, AParent.Left, AParent.Right, FTarget);
    while (x < AParent.Right) {
      const int32_t left = PixelRows::RunStart(row, x, FClip.Left, FTarget);
      const int32_t right = PixelRows::RunEnd(row, x, FClip.Right, FTarget);
      Paint(AParent.Y, left, right);
      Push(AParent.Y + AParent.Dy, left, right, AParent.Dy);
      Push(AParent.Y - AParent.Dy, left, AParent.Left, -AParent.Dy);
      Push(AParent.Y - AParent.Dy, AParent.Right, right, -AParent.Dy);
      x = PixelRows::NextOf(row, right, AParent.Right, FTarget);
    }
  }

  TPngImage& FImage;
  const TColor FTarget, FFill;
  const TRect FClip;  // within the image
  const TSpanSink& FOnSpan;
  std::vector<TPending> FPending;
};

}  // namespace

void FloodFill(TPngImage& AImage, int32_t AX, int32_t AY, TColor ATarget, TColor AFill, const TRect& AClip,
               const TSpanSink& AOnSpan) {
  // Pixels hold 24 bits; the top byte of a TColor means nothing here.
  ATarget &= 0xFFFFFF;
  AFill &= 0xFFFFFF;
  const TRect clip = Intersect(AClip, TRect{0, 0, AImage.Width(), AImage.Height()});
  if (AFill == ATarget || !Contains(clip, TPoint{AX, AY})) return;
  if (AImage.Pixel(AX, AY) != ATarget) return;
  TFloodFill(AImage, ATarget, AFill, clip, AOnSpan).Run(AX, AY);
}
