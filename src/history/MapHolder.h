#pragma once

#include "history/TileMapState.h"

// Whoever holds the whole map that map steps replace.
class TMapHolder {
 public:
  // Takes AState's map (not a copy) with its tile size, counts and selection
  // in place of the one held, and hands that one back.
  virtual TTileMapState ExchangeMapState(TTileMapState AState) = 0;

 protected:
  ~TMapHolder() = default;
};
