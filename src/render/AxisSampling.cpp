/*
 * Lists the coordinates only when zoomed out; an empty list means index and coordinate are equal.
 * Lookups then clamp or binary search.
 */
#include "render/AxisSampling.h"

#include <algorithm>

#include "rtl/Checked.h"

TAxisSampling::TAxisSampling(int32_t AExtent, long double AScale) : FCount(AExtent) {
  if (AScale >= 1) return;
  FCoordinates.reserve(static_cast<size_t>(AExtent * AScale) + 1);
  for (int32_t i = 0;; i = rtl::Add(i, 1)) {
    // Extent 5 at scale 0.5 gives 0, 2, 4; the next, 6, ends the loop, so FCount becomes 3.
    const int32_t coordinate = rtl::Trunc(rtl::Quot(static_cast<long double>(i), AScale));
    if (coordinate >= AExtent) break;
    FCoordinates.push_back(coordinate);
  }
  FCount = static_cast<int32_t>(FCoordinates.size());
}

TAxisSampling::TRange TAxisSampling::Within(int64_t AFirst, int64_t AEnd) const {
  if (AEnd <= AFirst) return {};
  if (IsWhole())
    return {static_cast<int32_t>(std::clamp<int64_t>(AFirst, 0, FCount)),
            static_cast<int32_t>(std::clamp<int64_t>(AEnd, 0, FCount))};
  // With coordinates 0, 2, 4, the range [1, 4) gives indices [1, 2), holding just coordinate 2.
  const auto first = std::lower_bound(FCoordinates.begin(), FCoordinates.end(), AFirst);
  const auto end = std::lower_bound(first, FCoordinates.end(), AEnd);
  return {static_cast<int32_t>(first - FCoordinates.begin()), static_cast<int32_t>(end - FCoordinates.begin())};
}

int32_t TAxisSampling::IndexOf(int64_t AValue) const {
  // Coordinates are distinct, so one value matches at most one index; a skipped one gives an empty
  // range.
  const TRange range = Within(AValue, AValue + 1);
  return range.End > range.First ? range.First : -1;
}
