#pragma once

#include <QString>

#include "image/PngImage.h"
#include "image/Types.h"

// Keeps the map as it was when an edit began, so that at its end the
// bounding rectangle of what really changed, colour or alpha, can be found
// and copied before and after. The copy is kept between edits and written
// over in place, so only the first edit of a map size allocates it.
class TStepRecorder {
 public:
  bool Recording() const { return FRecording; }
  // The name the edit's step goes by ("Pen", "Fill", ...).
  const QString& Name() const { return FName; }
  // The map as it was at Begin; its pixels count until the next Begin.
  const TPngImage& Before() const { return FBefore; }

  void Begin(const TPngImage& AMap, const QString& AName);
  // Ends the recording: the bounding rectangle, in map pixels, of the pixels
  // that differ between Before() and AMap (empty when none do, or when AMap
  // is not of Before()'s size).
  TRect End(const TPngImage& AMap);
  void Cancel() { FRecording = false; }

 private:
  TPngImage FBefore;
  QString FName;
  bool FRecording = false;
};
