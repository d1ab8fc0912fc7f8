#include "tileedit/ShapeSpans.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "image/LineSpans.h"
#include "image/Rects.h"

namespace {

// AValue as an int32, the ends of the range where it lies beyond them.
int32_t Saturated(int64_t AValue) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Columns ALeft <= x < ARight of row AY, cut to AClip; nothing when empty.
void ReportClipped(int64_t AY, int64_t ALeft, int64_t ARight, const TRect& AClip, const TSpanSink& AOnSpan) {
  const int64_t left = std::max<int64_t>(ALeft, AClip.Left), right = std::min<int64_t>(ARight, AClip.Right);
  if (left < right && AY >= AClip.Top && AY < AClip.Bottom)
    AOnSpan({static_cast<int32_t>(AY), static_cast<int32_t>(left), static_cast<int32_t>(right)});
}

}  // namespace

void SegmentSpans(TPoint AFrom, TPoint ATo, int32_t AWidth, bool AWithStart, const TRect& AClip,
                  const TSpanSink& AOnSpan) {
  if (AWidth > 1) return LineSpans(AFrom, ATo, AWidth, AClip, AOnSpan);
  // The start lies at one end of its span: cutting it off leaves one span.
  LineSpans(AFrom, ATo, 1, AClip, [&](const TSpan& ASpan) {
    if (AWithStart || ASpan.Y != AFrom.Y || AFrom.X < ASpan.Left || AFrom.X >= ASpan.Right) return AOnSpan(ASpan);
    const TSpan rest = AFrom.X == ASpan.Left ? TSpan{ASpan.Y, ASpan.Left + 1, ASpan.Right}
                                             : TSpan{ASpan.Y, ASpan.Left, ASpan.Right - 1};
    if (rest.Left < rest.Right) AOnSpan(rest);
  });
  if (ATo != AFrom || AWithStart) ReportClipped(ATo.Y, ATo.X, int64_t{ATo.X} + 1, AClip, AOnSpan);
}

void RectangleSpans(TPoint A, TPoint B, int32_t AWidth, bool AFilled, const TRect& AClip, const TSpanSink& AOnSpan) {
  const int64_t left = std::min(A.X, B.X), right = int64_t{std::max(A.X, B.X)} + 1;
  const int64_t top = std::min(A.Y, B.Y), bottom = int64_t{std::max(A.Y, B.Y)} + 1;
  const int64_t width = std::max(1, AWidth);
  const int64_t first = std::max<int64_t>(top, AClip.Top), last = std::min<int64_t>(bottom, AClip.Bottom);
  for (int64_t y = first; y < last; ++y) {
    if (AFilled || y < top + width || y >= bottom - width || right - left <= 2 * width) {
      ReportClipped(y, left, right, AClip, AOnSpan);
    } else {
      ReportClipped(y, left, left + width, AClip, AOnSpan);
      ReportClipped(y, right - width, right, AClip, AOnSpan);
    }
  }
}

// The direction whose angle lies nearest: within 22.5 degrees of an axis,
// that is |minor| / |major| below tan(22.5) = sqrt(2) - 1, the axis.
TPoint Constrained(TPoint AFrom, TPoint ATo) {
  const int64_t dx = int64_t{ATo.X} - AFrom.X, dy = int64_t{ATo.Y} - AFrom.Y;
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  // 0.41421356 < sqrt(2) - 1 < 0.41421357; the products stay below 2^63.
  const auto nearAxis = [](int64_t AMinor, int64_t AMajor) { return AMinor * 100000000 < AMajor * 41421356; };
  if (nearAxis(ay, ax)) return TPoint{ATo.X, AFrom.Y};
  if (nearAxis(ax, ay)) return TPoint{AFrom.X, ATo.Y};
  const int64_t reach = std::max(ax, ay);
  return TPoint{Saturated(AFrom.X + (dx < 0 ? -reach : reach)), Saturated(AFrom.Y + (dy < 0 ? -reach : reach))};
}
