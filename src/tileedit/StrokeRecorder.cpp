/*
 * Passes a stroke's saves to one recorder for each plane while recording, and at the end turns
 * what changed into an undo step.
 */
#include "tileedit/StrokeRecorder.h"

#include "tileedit/StrokeStep.h"

void TStrokeRecorder::Begin(const QString& AName) {
  FName = AName;
  FRecording = true;
}

void TStrokeRecorder::SaveColour(const TPngImage& AMap, const TSpan& ASpan) {
  if (FRecording) FColour.Save(AMap, ASpan);
}

void TStrokeRecorder::SaveAlpha(const TPngImage& AMap, const TSpan& ASpan) {
  if (FRecording) FAlpha.Save(AMap, ASpan);
}

void TStrokeRecorder::Restore(TPngImage& AMap) const {
  FColour.Restore(AMap);
  FAlpha.Restore(AMap);
}

std::unique_ptr<TStrokeStep> TStrokeRecorder::End(TPaintSession& ASession, const TPngImage& AMap) {
  if (!FRecording) return nullptr;
  FRecording = false;
  // Both planes are taken before the test for emptiness, because Take also resets its recorder,
  // which the next stroke needs even when this one changed nothing.
  TSavedPixels colour = FColour.Take(AMap), alpha = FAlpha.Take(AMap);
  if (colour.Empty() && alpha.Empty()) return nullptr;
  return std::make_unique<TStrokeStep>(ASession, FName, std::move(colour), std::move(alpha));
}

void TStrokeRecorder::Cancel() {
  FRecording = false;
  FColour.Clear();
  FAlpha.Clear();
}
