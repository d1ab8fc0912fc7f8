#include "image/FloodFill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/PixelRows.h"
#include "image/PngImage.h"
#include "image/Rects.h"
#include "rtl/Errors.h"

namespace {

// The pixels of an image a fill replaces, found and painted a row at a
// time: those of the target colour, and of the target alpha when the fill
// takes the alpha plane in. Columns lie within the image.
class TFillRows {
 public:
  TFillRows(TPngImage& AImage, const TFillValue& ATarget, const TFillValue& AFill)
      : FImage(AImage), FTarget(ATarget), FFill(AFill) {}

  bool Matches(int32_t AX, int32_t AY) const {
    return FImage.Pixel(AX, AY) == FTarget.Colour && (!FTarget.Alpha || Alpha(AY)[AX] == *FTarget.Alpha);
  }
  // The first x in [AX, ALimit) that does not match; ALimit if none.
  int32_t RunEnd(int32_t AY, int32_t AX, int32_t ALimit) const {
    const int32_t end = PixelRows::RunEnd(FImage.Scanline(AY), AX, ALimit, FTarget.Colour);
    if (!FTarget.Alpha) return end;
    const uint8_t* alpha = Alpha(AY);
    return static_cast<int32_t>(std::find_if(alpha + AX, alpha + end, [this](uint8_t A) { return A != *FTarget.Alpha; }) -
                                alpha);
  }
  // The smallest x >= ALimit such that every pixel of [x, AX) matches.
  int32_t RunStart(int32_t AY, int32_t AX, int32_t ALimit) const {
    int32_t start = PixelRows::RunStart(FImage.Scanline(AY), AX, ALimit, FTarget.Colour);
    if (!FTarget.Alpha) return start;
    const uint8_t* alpha = Alpha(AY);
    while (AX > start && alpha[AX - 1] == *FTarget.Alpha) --AX;
    return std::max(start, AX);
  }
  // The first x in [AX, ALimit) that matches; ALimit if none, and AX when
  // it starts at or past ALimit (a run may end past its parent's span).
  int32_t NextOf(int32_t AY, int32_t AX, int32_t ALimit) const {
    const uint8_t* row = FImage.Scanline(AY);
    for (;; ++AX) {
      AX = PixelRows::NextOf(row, AX, ALimit, FTarget.Colour);
      if (AX >= ALimit || !FTarget.Alpha || Alpha(AY)[AX] == *FTarget.Alpha) return AX;
    }
  }
  void Paint(int32_t AY, int32_t ALeft, int32_t ARight) {
    PixelRows::Fill(FImage.Scanline(AY), ALeft, ARight, FFill.Colour);
    if (FFill.Alpha) std::memset(FImage.AlphaScanline(AY) + ALeft, *FFill.Alpha, size_t(ARight - ALeft));
  }

 private:
  const uint8_t* Alpha(int32_t AY) const { return FImage.AlphaScanline(AY); }

  TPngImage& FImage;
  const TFillValue FTarget, FFill;
};

// Row Y - Dy was filled over [Left, Right); row Y is still to be searched
// there for pixels of the target.
struct TPending {
  int32_t Y, Left, Right, Dy;
};

class TFloodFill {
 public:
  TFloodFill(TFillRows& ARows, const TRect& AClip, const TSpanSink& AOnSpan)
      : FRows(ARows), FClip(AClip), FOnSpan(AOnSpan) {}

  void Run(int32_t AX, int32_t AY) {
    const int32_t left = FRows.RunStart(AY, AX, FClip.Left);
    const int32_t right = FRows.RunEnd(AY, AX, FClip.Right);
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
    FRows.Paint(AY, ALeft, ARight);
    if (FOnSpan) FOnSpan({AY, ALeft, ARight});
  }

  // Fills every run of the target that touches [Left, Right) of the row,
  // queues the row beyond each run, and queues the row it came from where a
  // run reaches past the parent span (those pixels were never searched).
  void Search(const TPending& AParent) {
    int32_t x = FRows.NextOf(AParent.Y, AParent.Left, AParent.Right);
    while (x < AParent.Right) {
      const int32_t left = FRows.RunStart(AParent.Y, x, FClip.Left);
      const int32_t right = FRows.RunEnd(AParent.Y, x, FClip.Right);
      Paint(AParent.Y, left, right);
      Push(AParent.Y + AParent.Dy, left, right, AParent.Dy);
      Push(AParent.Y - AParent.Dy, left, AParent.Left, -AParent.Dy);
      Push(AParent.Y - AParent.Dy, AParent.Right, right, -AParent.Dy);
      x = FRows.NextOf(AParent.Y, right, AParent.Right);
    }
  }

  TFillRows& FRows;
  const TRect FClip;  // within the image
  const TSpanSink& FOnSpan;
  std::vector<TPending> FPending;
};

// Pixels hold 24 bits; the top byte of a TColor means nothing here.
TFillValue Masked(TFillValue AValue) {
  AValue.Colour &= 0xFFFFFF;
  return AValue;
}

void CheckFill(const TPngImage& AImage, const TFillValue& ATarget, const TFillValue& AFill) {
  if (ATarget.Alpha.has_value() != AFill.Alpha.has_value())
    throw Exception("A fill takes the alpha plane in for both its colours or for neither");
  if (ATarget.Alpha && !AImage.Transparent()) throw Exception("The image has no alpha plane to fill");
}

}  // namespace

void FloodFill(TPngImage& AImage, int32_t AX, int32_t AY, TColor ATarget, TColor AFill, const TRect& AClip,
               const TSpanSink& AOnSpan) {
  FloodFill(AImage, AX, AY, TFillValue{ATarget, std::nullopt}, TFillValue{AFill, std::nullopt}, AClip, AOnSpan);
}

void FloodFill(TPngImage& AImage, int32_t AX, int32_t AY, const TFillValue& ATarget, const TFillValue& AFill,
               const TRect& AClip, const TSpanSink& AOnSpan) {
  CheckFill(AImage, ATarget, AFill);
  const TFillValue target = Masked(ATarget), fill = Masked(AFill);
  const TRect clip = Intersect(AClip, TRect{0, 0, AImage.Width(), AImage.Height()});
  if (fill == target || !Contains(clip, TPoint{AX, AY})) return;
  TFillRows rows(AImage, target, fill);
  if (!rows.Matches(AX, AY)) return;
  TFloodFill(rows, clip, AOnSpan).Run(AX, AY);
}

void FillAll(TPngImage& AImage, const TFillValue& ATarget, const TFillValue& AFill, const TRect& AClip,
             const TSpanSink& AOnSpan) {
  CheckFill(AImage, ATarget, AFill);
  const TFillValue target = Masked(ATarget), fill = Masked(AFill);
  const TRect clip = Intersect(AClip, TRect{0, 0, AImage.Width(), AImage.Height()});
  if (fill == target) return;
  TFillRows rows(AImage, target, fill);
  for (int32_t y = clip.Top; y < clip.Bottom; ++y)
    for (int32_t x = rows.NextOf(y, clip.Left, clip.Right); x < clip.Right;) {
      const int32_t end = rows.RunEnd(y, x, clip.Right);
      rows.Paint(y, x, end);
      if (AOnSpan) AOnSpan({y, x, end});
      x = rows.NextOf(y, end, clip.Right);
    }
}
