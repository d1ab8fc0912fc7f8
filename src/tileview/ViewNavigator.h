#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <optional>

class QEvent;
class QMouseEvent;
class QScrollArea;
class QWheelEvent;
class TTileView;

// Zoom and pan of a tile view in its scroll area, and where the cursor is:
// Ctrl+wheel steps through TZoomSteps keeping the map point under the
// cursor in place; Shift+wheel scrolls sideways; the middle button, or the
// left one while Space is held, drags the map around without reaching the
// view (nothing is selected or placed). A plain wheel scrolls as the scroll
// area does.
//
// Made a child of the view, which it watches with its scroll area's viewport
// through event filters; the view must sit in that scroll area.
class TViewNavigator : public QObject {
  Q_OBJECT

 public:
  // How ZoomToFit fits: at the largest scale that fits, or at the largest
  // zoom level that does.
  enum class TFit { Exactly, ToALevel };

  TViewNavigator(TTileView& AView, QScrollArea& AScrollArea, TFit AFit = TFit::Exactly);

  // The next or previous zoom level, about the viewport's centre.
  void ZoomIn();
  void ZoomOut();
  // 100 %, about the viewport's centre.
  void ZoomActualSize();
  // The largest scale, or zoom level as the navigator was made, at which
  // the whole map shows without scroll bars.
  void ZoomToFit();
  // AScale with the map point under AViewportPoint (viewport pixels) kept
  // there as far as the scroll range allows.
  void ZoomAt(float AScale, const QPoint& AViewportPoint);
  // Tells the map pixel under the pointer again, where the pointer last was
  // over the view: the map, its scale or its scroll may have changed under
  // it. Follows the view's refreshes, its scale and the scroll bars itself.
  void ReportCursorAgain();

 signals:
  // The cursor is over map pixel (AX, AY) of the view, counted from the
  // map's top-left (TTileView::MapPointAt), or the map changed under it.
  void CursorMoved(int AX, int AY);
  // The cursor left the view or the map's pixels.
  void CursorLeft();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  bool ViewEvent(QEvent* AEvent);
  bool ViewportEvent(QEvent* AEvent);
  // Ctrl+wheel and Shift+wheel at AViewportPoint; false for a plain wheel,
  // left to the scroll area.
  bool Wheel(const QWheelEvent& AEvent, const QPoint& AViewportPoint);
  // Whether AEvent starts a pan: a middle press, or a left one with Space held.
  bool StartsPan(const QMouseEvent& AEvent) const;
  // Press, move and release of a pan; false when AEvent is none of them.
  bool Pan(QEvent* AEvent);
  // AViewPoint: logical view pixels.
  void ReportCursor(const QPointF& AViewPoint);
  QPoint ViewportCentre() const;

  TTileView& FView;
  QScrollArea& FScrollArea;
  TFit FFit;
  bool FSpaceHeld = false;
  Qt::MouseButton FPanButton = Qt::NoButton;  // the button of the pan under way, if any
  QPoint FPanStart;                            // global position of the pan's press
  QPoint FScrollStart;                         // the scroll bars' values at that press
  std::optional<QPointF> FCursor;              // global position of the latest mouse event over the view
};
