#pragma once

// A map held by no view, as undo steps see it: their target and holder,
// keeping every change notice they send.

#include <memory>
#include <utility>
#include <vector>

#include "history/MapHolder.h"
#include "history/PatchTarget.h"
#include "history/MapState.h"
#include "image/ImagePatch.h"
#include "support/MapSnapshot.h"

class TTestMap : public TPatchTarget, public TMapHolder {
 public:
  explicit TTestMap(std::unique_ptr<TPngImage> AMap, const QString& AFileName = {}, int32_t ATileSize = 16) {
    State.Map = std::move(AMap);
    State.FileName = AFileName;
    State.TileSize = ATileSize;
    State.TileCountX = State.Map->Width() / ATileSize;
    State.TileCountY = State.Map->Height() / ATileSize;
  }

  TPngImage& MutableTileMap() override { return *State.Map; }
  void Changed(const TRect& AArea) override { ChangedAreas.push_back(AArea); }
  TRect SelectedTile() const override { return State.Selection; }
  void SetSelectedTile(const TRect& ASelection) override { State.Selection = ASelection; }
  TTileGrid Grid() const override { return TTileGrid{State.TileSize, State.TileCountX, State.TileCountY}; }
  void SetGrid(const TTileGrid& AGrid) override {
    State.TileSize = AGrid.TileSize;
    State.TileCountX = AGrid.CountX;
    State.TileCountY = AGrid.CountY;
  }
  TMapState ExchangeMapState(TMapState AState) override { return std::exchange(State, std::move(AState)); }

  TMapSnapshot Shot() const {
    return TMapSnapshot::Of(*State.Map, State.TileSize, State.TileCountX, State.TileCountY, State.Selection);
  }
  // The pixels of ARect (clipped to the map) := AColour with alpha AAlpha,
  // the selection := ARect, as an exchange writes them. Returns what the
  // rectangle held before, for the step.
  TImagePatch Write(const TRect& ARect, TColor AColour, uint8_t AAlpha) {
    TImagePatch before(*State.Map, ARect);
    const TRect& area = before.Rect();
    for (int32_t y = area.Top; y < area.Bottom; ++y)
      for (int32_t x = area.Left; x < area.Right; ++x) {
        State.Map->SetPixel(x, y, AColour);
        if (State.Map->Transparent()) State.Map->AlphaScanline(y)[x] = AAlpha;
      }
    State.Selection = ARect;
    return before;
  }

  TMapState State;
  std::vector<TRect> ChangedAreas;
};
