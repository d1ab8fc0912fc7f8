#pragma once

#include <QObject>
#include <utility>
#include <vector>

class QStatusBar;
class QWidget;
class TStatusField;
class TTileView;
class TViewNavigator;

// A window's status bar as it follows the cursor over its tile views: the
// map pixel under the cursor (PixelStatus), its tile (TileStatus) and its
// colour as stored (ColorStatus), the selection (SelectionStatus) and the
// zoom (ZoomStatus) of the view under the cursor, or of the last one it was
// over; the cursor's fields follow what changes under a still pointer too
// (TViewNavigator::ReportCursorAgain). Only the labels repaint.
//
// The fields stand in that order in a strip (StatusFields) that takes the
// room the bar's other widgets leave. Each has a design width; those that
// do not fit it in full go, the last first, and a field given less than
// its text elides it: no field ever writes over another.
class TViewStatus : public QObject {
  Q_OBJECT

 public:
  // The status bar's height whatever its font, so that the windows keep their
  // design size above it.
  static constexpr int Height = 22;

  // The strip joins AStatusBar, which owns it; so does this object.
  explicit TViewStatus(QStatusBar& AStatusBar);

  // Follows AView through its navigator; AView must outlive neither.
  void Watch(TTileView& AView, TViewNavigator& ANavigator);

 private:
  void ShowCursor(TTileView& AView, int AX, int AY);
  void ClearCursor();
  void ShowView(const TTileView& AView);
  // The fields that fit the strip's width show, the others go.
  void Fit();
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  QWidget* FStrip;
  std::vector<std::pair<TStatusField*, int>> FFields;  // in order, each with its design width
  TStatusField* FPixel;
  TStatusField* FTile;
  TStatusField* FColor;
  TStatusField* FSelection;
  TStatusField* FZoom;
};
