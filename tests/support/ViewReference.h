#pragma once

// What a tile view must show of its model, composed the slow, literal way,
// for the tests of the levels with views.

#include <memory>

#include "render/ReferenceComposition.h"
#include "tileview/TileView.h"

inline std::unique_ptr<TPngImage> ReferenceBuffer(const TTileView& AView) {
  const TRect selection = AView.SelectedTile();
  return ReferenceBuffer(TMapScene{AView.TileMap(), AView.Grid(), AView.UseGrid(),
                                   AView.AllowSelecting() ? &selection : nullptr, AView.GridColor()});
}

// All of AView at its scale.
inline QImage ReferenceScreen(const TTileView& AView) {
  return ReferenceScreen(*ReferenceBuffer(AView), AView.rect(), AView.Scale());
}
