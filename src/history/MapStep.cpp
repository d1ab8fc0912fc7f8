/*
 * Trades one kept map with the holder's, so undo and redo copy no pixels.
 */
#include "history/MapStep.h"

#include <utility>

TMapStep::TMapStep(TMapHolder& AHolder, const QString& AText, TMapState AReplaced, const TRect& ASelectionAfter)
    : TUndoStep(AText),
      FHolder(AHolder),
      FOther(std::move(AReplaced)),
      FSelectionBefore(FOther.Selection),
      FSelectionAfter(ASelectionAfter) {}

size_t TMapStep::Bytes() const {
  if (!FOther.Map) return 0;
  const size_t pixels = size_t(FOther.Map->Width()) * size_t(FOther.Map->Height());
  return pixels * (FOther.Map->Transparent() ? 4 : 3);
}

void TMapStep::Exchange(const TRect& ASelection) {
  // Set before the exchange, which hands this state over and then overwrites FOther with the state
  // that comes back.
  FOther.Selection = ASelection;
  FOther = FHolder.ExchangeMapState(std::move(FOther));
}

void TMapStep::Free() { FOther.Map.reset(); }
