/*
 * Looks scales up in one ascending table of levels, which has to stay sorted because a search
 * takes the first match it meets. Stepping up searches the table forward, stepping down and
 * fitting to a level search it backward. Nothing is kept between calls.
 */
#include "tileview/ZoomSteps.h"

#include <algorithm>
#include <array>

namespace TZoomSteps {

namespace {

// 25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800 % and on to Largest.
constexpr std::array<float, 15> Levels{0.25f, 1.0f / 3, 0.5f, 2.0f / 3, 1.0f, 1.5f, 2.0f, 3.0f,
                                       4.0f,  6.0f,     8.0f, 12.0f,    16.0f, 24.0f, Largest};

// A scale this close to a level counts as that level: the labels and
// the buttons round.
constexpr float Tolerance = 1e-4f;

}  // namespace

float Next(float AScale) {
  // The margin keeps a rounded scale from stepping to its own level: 0.33333 goes on to 0.5, not
  // to 1/3.
  const auto next = std::find_if(Levels.begin(), Levels.end(), [&](float ALevel) { return ALevel > AScale + Tolerance; });
  return next == Levels.end() ? AScale : *next;
}

float Previous(float AScale) {
  const auto previous =
      std::find_if(Levels.rbegin(), Levels.rend(), [&](float ALevel) { return ALevel < AScale - Tolerance; });
  return previous == Levels.rend() ? AScale : *previous;
}

float Fit(int AMapWidth, int AMapHeight, int AViewWidth, int AViewHeight) {
  if (AMapWidth <= 0 || AMapHeight <= 0 || AViewWidth <= 0 || AViewHeight <= 0) return 1.0f;
  const float scale = std::min(static_cast<float>(AViewWidth) / static_cast<float>(AMapWidth),
                               static_cast<float>(AViewHeight) / static_cast<float>(AMapHeight));
  return std::min(scale, Largest);
}

float FitLevel(int AMapWidth, int AMapHeight, int AViewWidth, int AViewHeight) {
  const float fit = Fit(AMapWidth, AMapHeight, AViewWidth, AViewHeight);
  // Searched from the largest down, so a fit of 0.9 gives 2/3.
  const auto level = std::find_if(Levels.rbegin(), Levels.rend(), [&](float ALevel) { return ALevel <= fit; });
  return level == Levels.rend() ? fit : *level;
}

}  // namespace TZoomSteps
