#pragma once

#include <QRect>

class QWidget;

// Where a main window was, kept between runs: its normal geometry (logical
// pixels at the device pixel ratio Scale of the screen it was on) and, apart
// from it, whether it was maximised. A run that cannot use the geometry (it
// lies on no screen there is now, or was saved at another scale) still
// restores the maximised state, so that a run at another scale does not
// un-maximise the window of the next.
class TWindowPlacement {
 public:
  // As AWindow is placed now.
  static TWindowPlacement Of(const QWidget& AWindow);

  // AWindow (not yet shown) placed so. Normal is taken clamped into the
  // available area of the screen it overlaps most; when it is empty or
  // overlaps no screen, or that screen has another scale, the window keeps
  // the place and size it has (its design's).
  void ApplyTo(QWidget& AWindow) const;

  QRect Normal;
  bool Maximized = false;
  double Scale = 0;  // 0 for unknown
};
