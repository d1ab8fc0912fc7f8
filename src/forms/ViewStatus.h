#pragma once

#include <QObject>

class QLabel;
class QStatusBar;
class TTileView;
class TViewNavigator;

// A window's status bar as it follows the cursor over its tile views: the
// map pixel under the cursor (PixelStatus), its tile (TileStatus) and its
// colour as stored (ColorStatus), the selection (SelectionStatus) and the
// zoom (ZoomStatus) of the view under the cursor, or of the last one it was
// over. Only the labels repaint.
class TViewStatus : public QObject {
  Q_OBJECT

 public:
  // The status bar's height whatever its font, so that the windows keep their
  // design size above it.
  static constexpr int Height = 22;

  // The labels join AStatusBar, which owns them; so does this object.
  explicit TViewStatus(QStatusBar& AStatusBar);

  // Follows AView through its navigator; AView must outlive neither.
  void Watch(TTileView& AView, TViewNavigator& ANavigator);

 private:
  void ShowCursor(TTileView& AView, int AX, int AY);
  void ClearCursor();
  void ShowView(const TTileView& AView);

  QLabel* FPixel;
  QLabel* FTile;
  QLabel* FColor;
  QLabel* FSelection;
  QLabel* FZoom;
};
