#pragma once

// The zoom levels that Ctrl+wheel and the zoom keys step through, as scales
// (1 is 100 %), and the scale that fits a map into a viewport. Scales between
// two levels (a fitted view, the buttons' steps of 0.1) step to the next
// level in the direction asked.
namespace TZoomSteps {

constexpr float Smallest = 0.25f;
constexpr float Largest = 32.0f;  // 3200 %: a 4096-pixel map stays a widget Qt can size

// The first level above AScale; AScale itself when none is.
float Next(float AScale);
// The first level below AScale; AScale itself when none is.
float Previous(float AScale);
// The largest scale at which a map of AMapWidth x AMapHeight pixels fits in
// AViewWidth x AViewHeight control pixels, at most Largest; 1 for an empty
// map or viewport.
float Fit(int AMapWidth, int AMapHeight, int AViewWidth, int AViewHeight);
// The largest level at which such a map fits, so that the zoom keys step on
// from it; Fit's own scale when the map fits at no level.
float FitLevel(int AMapWidth, int AMapHeight, int AViewWidth, int AViewHeight);

}  // namespace TZoomSteps
