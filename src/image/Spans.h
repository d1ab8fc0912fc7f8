#pragma once

#include <cstdint>
#include <functional>

// One row's pixels Left <= x < Right of row Y: the unit in which the drawing
// algorithms report what they cover, so that painting, tests and benchmarks
// share one description of it.
struct TSpan {
  int32_t Y = 0, Left = 0, Right = 0;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

using TSpanSink = std::function<void(const TSpan&)>;
