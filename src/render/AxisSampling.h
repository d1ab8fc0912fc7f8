#pragma once

#include <cstdint>
#include <vector>

// The map coordinates one axis of a composition holds, in increasing order.
// At a scale of 1 and above (device pixels per map pixel) every coordinate
// of the map is shown, so index i holds coordinate i and the screen repeats
// it; zoomed out, index i is device pixel i of the view and holds coordinate
// Trunc(i / Scale), the one that pixel shows, for as many pixels as show one
// inside the map. So a zoomed-out composition costs the screen's pixels.
class TAxisSampling {
 public:
  TAxisSampling() = default;  // no coordinates
  // AExtent: the map's pixels along the axis; AScale > 0. The quotients are
  // taken in extended precision: ERangeError for one outside the 32-bit range.
  TAxisSampling(int32_t AExtent, long double AScale);

  int32_t Count() const { return FCount; }
  // True when index i holds coordinate i.
  bool IsWhole() const { return FCoordinates.empty(); }
  int32_t operator[](int32_t AIndex) const { return IsWhole() ? AIndex : FCoordinates[AIndex]; }
  // The indices [First, End) whose coordinates lie in [AFirst, AEnd).
  struct TRange {
    int32_t First = 0, End = 0;
  };
  TRange Within(int64_t AFirst, int64_t AEnd) const;
  // The index holding AValue, or -1 when none does.
  int32_t IndexOf(int64_t AValue) const;

 private:
  int32_t FCount = 0;
  std::vector<int32_t> FCoordinates;  // empty when whole
};
