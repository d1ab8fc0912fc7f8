#include "image/LineSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Products of two coordinate differences need 66 bits, their squares more:
// the arithmetic runs in 128 bits and no input can overflow it.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

Int128 FloorDiv(Int128 A, Int128 B) {  // B > 0
  const Int128 q = A / B;
  return q * B > A ? q - 1 : q;
}

Int128 CeilDiv(Int128 A, Int128 B) { return -FloorDiv(-A, B); }  // B > 0

Int128 ISqrt(UInt128 A) {
  UInt128 r = static_cast<UInt128>(std::sqrt(static_cast<long double>(A)));
  while (r * r > A) --r;
  while ((r + 1) * (r + 1) <= A) ++r;
  return static_cast<Int128>(r);
}

// A closed interval of integers; empty when Hi < Lo.
struct TInterval {
  Int128 Lo, Hi;
  bool Empty() const { return Hi < Lo; }
};

TInterval Intersect(TInterval A, TInterval B) { return {std::max(A.Lo, B.Lo), std::min(A.Hi, B.Hi)}; }

// Every x with ALow <= AFactor * x + AOffset <= AHigh.
TInterval Solve(Int128 AFactor, Int128 AOffset, Int128 ALow, Int128 AHigh) {
  if (AFactor == 0) {
    if (ALow <= AOffset && AOffset <= AHigh) return {INT64_MIN, INT64_MAX};
    return {1, 0};
  }
  if (AFactor < 0) return Solve(-AFactor, -AOffset, -AHigh, -ALow);
  return {CeilDiv(ALow - AOffset, AFactor), FloorDiv(AHigh - AOffset, AFactor)};
}

void ReportClipped(int64_t AY, TInterval AColumns, const TRect& AClip, const TSpanSink& AOnSpan) {
  const TInterval columns = Intersect(AColumns, {AClip.Left, Int128{AClip.Right} - 1});
  if (!columns.Empty())
    AOnSpan({static_cast<int32_t>(AY), static_cast<int32_t>(columns.Lo), static_cast<int32_t>(columns.Hi + 1)});
}

// Steps i >= 0 for which AStart + AStep * i lies within AWindow (AStep is 1 or -1).
TInterval StepsWithin(int64_t AStart, int AStep, TInterval AWindow) {
  if (AStep > 0) return {AWindow.Lo - AStart, AWindow.Hi - AStart};
  return {AStart - AWindow.Hi, AStart - AWindow.Lo};
}

void ThinLine(TPoint AFrom, TPoint ATo, const TRect& AClip, const TSpanSink& AOnSpan) {
  const int64_t dx = int64_t{ATo.X} - AFrom.X, dy = int64_t{ATo.Y} - AFrom.Y;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy)), rise = std::min(std::llabs(dx), std::llabs(dy));
  if (steps == 0) return;
  // Step k lies `offset(k) = (2k * rise + steps) div (2 * steps)` pixels along
  // the shorter axis; the first step at which that offset reaches j is
  // ceil((2j - 1) * steps / (2 * rise)).
  const auto firstStepAt = [&](Int128 j) -> Int128 {
    if (j <= 0) return 0;
    if (rise == 0) return steps;
    return CeilDiv((2 * j - 1) * steps, 2 * rise);
  };
  const TInterval xs = StepsWithin(AFrom.X, sx, {AClip.Left, Int128{AClip.Right} - 1});
  const TInterval ys = StepsWithin(AFrom.Y, sy, {AClip.Top, Int128{AClip.Bottom} - 1});
  const TInterval major = xMajor ? xs : ys, minor = Intersect(xMajor ? ys : xs, {0, rise});
  if (minor.Empty()) return;
  const TInterval ks =
      Intersect(Intersect({0, steps - 1}, major), {firstStepAt(minor.Lo), firstStepAt(minor.Hi + 1) - 1});
  if (ks.Empty()) return;

  int64_t k = static_cast<int64_t>(ks.Lo);
  const int64_t last = static_cast<int64_t>(ks.Hi);
  const Int128 first = 2 * Int128{k} * rise + steps;
  int64_t j = static_cast<int64_t>(first / (2 * steps));
  if (xMajor) {
    // One span per row: the steps from k up to the next rise.
    for (; k <= last; ++j) {
      const int64_t runEnd = std::min<int64_t>(last, static_cast<int64_t>(firstStepAt(Int128{j} + 1)) - 1);
      const int64_t a = AFrom.X + sx * k, b = AFrom.X + sx * runEnd;
      AOnSpan({static_cast<int32_t>(AFrom.Y + sy * j), static_cast<int32_t>(std::min(a, b)),
               static_cast<int32_t>(std::max(a, b) + 1)});
      k = runEnd + 1;
    }
    return;
  }
  // One pixel per row, with the usual error term.
  int64_t error = static_cast<int64_t>(first % (2 * steps));
  for (; k <= last; ++k) {
    const int32_t x = static_cast<int32_t>(AFrom.X + sx * j);
    AOnSpan({static_cast<int32_t>(AFrom.Y + sy * k), x, x + 1});
    error += 2 * rise;
    if (error >= 2 * steps) {
      error -= 2 * steps;
      ++j;
    }
  }
}

void WideLine(TPoint AFrom, TPoint ATo, int32_t AWidth, const TRect& AClip, const TSpanSink& AOnSpan) {
  // Doubled coordinates keep every centre and half-pixel shift integral: a
  // pixel's centre is (2x, 2y), the segment runs from A to B and the radius is AWidth.
  const int64_t shift = AWidth % 2 == 0 ? 1 : 0;
  const Int128 ax = 2 * Int128{AFrom.X} + shift, ay = 2 * Int128{AFrom.Y} + shift;
  const Int128 bx = 2 * Int128{ATo.X} + shift, by = 2 * Int128{ATo.Y} + shift;
  const Int128 dx = Int128{ATo.X} - AFrom.X, dy = Int128{ATo.Y} - AFrom.Y;
  const Int128 length2 = dx * dx + dy * dy, width2 = Int128{AWidth} * AWidth;
  // |cross| <= AWidth * |D| holds exactly when |cross| <= floor(AWidth * |D|), cross being integral.
  const Int128 crossLimit = ISqrt(static_cast<UInt128>(width2) * static_cast<UInt128>(length2));

  const auto disc = [&](Int128 cx, Int128 cy, Int128 py) -> TInterval {
    const Int128 h = width2 - (py - cy) * (py - cy);
    if (h < 0) return {1, 0};
    const Int128 m = ISqrt(static_cast<UInt128>(h));
    return {CeilDiv(cx - m, 2), FloorDiv(cx + m, 2)};
  };
  // Centres whose distance to the line is within the radius and whose
  // projection falls between A and B: cross and dot products linear in x.
  const auto band = [&](Int128 py) -> TInterval {
    if (length2 == 0) return {1, 0};
    const TInterval across = Solve(2 * dy, -ax * dy - (py - ay) * dx, -crossLimit, crossLimit);
    const TInterval along = Solve(2 * dx, -ax * dx + (py - ay) * dy, 0, 2 * length2);
    return Intersect(across, along);
  };

  const TInterval rows = Intersect({CeilDiv(std::min(ay, by) - AWidth, 2), FloorDiv(std::max(ay, by) + AWidth, 2)},
                                   {AClip.Top, Int128{AClip.Bottom} - 1});
  for (Int128 y = rows.Lo; y <= rows.Hi; ++y) {
    TInterval covered{1, 0};
    // The capsule is convex, so its row is one interval: the hull of its parts.
    for (const TInterval part : {disc(ax, ay, 2 * y), disc(bx, by, 2 * y), band(2 * y)}) {
      if (part.Empty()) continue;
      covered = covered.Empty() ? part : TInterval{std::min(covered.Lo, part.Lo), std::max(covered.Hi, part.Hi)};
    }
    if (!covered.Empty()) ReportClipped(static_cast<int64_t>(y), covered, AClip, AOnSpan);
  }
}

}  // namespace

void LineSpans(TPoint AFrom, TPoint ATo, int32_t AWidth, const TRect& AClip, const TSpanSink& AOnSpan) {
  if (AWidth <= 1)
    ThinLine(AFrom, ATo, AClip, AOnSpan);
  else
    WideLine(AFrom, ATo, AWidth, AClip, AOnSpan);
}
