#pragma once

#include <QString>
#include <memory>

#include "image/Spans.h"
#include "tileedit/PlaneRecorder.h"
#include "tileedit/StrokeStep.h"

class TPngImage;
class TPaintSession;

// Records a stroke of a paint session as it is drawn: each plane of the map is
// saved where the stroke is about to write, before it first writes there.
// The alpha map needs nothing of its own: it follows the map's alpha.
class TStrokeRecorder {
 public:
  bool Recording() const { return FRecording; }
  // AName is what the step goes by ("Pen", "Erase", "Alpha Pen").
  void Begin(const QString& AName);
  // The pixels of ASpan, within AMap, about to be written; nothing when not
  // recording.
  void SaveColour(const TPngImage& AMap, const TSpan& ASpan);
  void SaveAlpha(const TPngImage& AMap, const TSpan& ASpan);
  // Room for APixels more of the colour plane to be saved.
  void ReserveColour(size_t APixels) { FColour.Reserve(APixels); }
  // Writes the pixels saved so far back into AMap, both planes, and goes on
  // recording: the map is as before the stroke.
  void Restore(TPngImage& AMap) const;
  // Ends the recording: the stroke as a step of ASession, whose map is AMap;
  // none when it changed nothing or nothing was recorded.
  std::unique_ptr<TStrokeStep> End(TPaintSession& ASession, const TPngImage& AMap);
  void Cancel();

 private:
  TPlaneRecorder FColour{TImagePlane::Colour}, FAlpha{TImagePlane::Alpha};
  QString FName;
  bool FRecording = false;
};
