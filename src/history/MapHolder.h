#pragma once

#include "history/MapState.h"

// Whoever holds the whole map that map steps replace.
class TMapHolder {
 public:
  // Takes AState's map (not a copy) with its tile size, counts, selection
  // and file name in place of the one held, and hands that one back.
  virtual TMapState ExchangeMapState(TMapState AState) = 0;

 protected:
  ~TMapHolder() = default;
};
