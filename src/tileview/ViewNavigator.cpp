/*
 * Adds zooming, panning and cursor reports to a tile view in a scroll area, by filtering the
 * events of the view and of the viewport around it. The zoom commands and the Ctrl wheel meet in
 * ZoomAt, which aims to keep one map point in place. The view's mouse events go to Pan first, and
 * only those it declines update the reported cursor. The last pointer position is kept, so that a
 * scroll, a new scale or a refresh can report the map pixel now under a still pointer.
 */
#include "tileview/ViewNavigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "rtl/ErrorHandler.h"
#include "tileview/TileView.h"
#include "tileview/ZoomSteps.h"

TViewNavigator::TViewNavigator(TTileView& AView, QScrollArea& AScrollArea, TFit AFit)
    : QObject(&AView), FView(AView), FScrollArea(AScrollArea), FFit(AFit) {
  // Without tracking, moves would arrive only while a button is held; without a focus policy, the
  // view would not get the space key by a click or Tab.
  FView.setMouseTracking(true);
  FView.setFocusPolicy(Qt::StrongFocus);
  FView.installEventFilter(this);
  FScrollArea.viewport()->installEventFilter(this);
  const auto again = [this] { Guarded([this] { ReportCursorAgain(); }); };
  connect(&FView, &TTileView::Refreshed, this, again);
  connect(&FView, &TTileView::ScaleChanged, this, again);
  connect(FScrollArea.horizontalScrollBar(), &QScrollBar::valueChanged, this, again);
  connect(FScrollArea.verticalScrollBar(), &QScrollBar::valueChanged, this, again);
}

void TViewNavigator::ZoomIn() { ZoomAt(TZoomSteps::Next(FView.Scale()), ViewportCentre()); }
void TViewNavigator::ZoomOut() { ZoomAt(TZoomSteps::Previous(FView.Scale()), ViewportCentre()); }
void TViewNavigator::ZoomActualSize() { ZoomAt(1.0f, ViewportCentre()); }

void TViewNavigator::ZoomToFit() {
  // The viewport's size without scroll bars, so bars showing at the old scale do not make the fit
  // smaller.
  const QSize viewport = FScrollArea.maximumViewportSize();
  const auto fit = FFit == TFit::Exactly ? &TZoomSteps::Fit : &TZoomSteps::FitLevel;
  ZoomAt(fit(FView.TileMap().Width(), FView.TileMap().Height(), viewport.width(), viewport.height()), QPoint{});
}

// The map point under AViewportPoint, in fractional map pixels, goes back
// under it once the view has its new size (the scroll area takes it at
// once for a visible view).
void TViewNavigator::ZoomAt(float AScale, const QPoint& AViewportPoint) {
  // Example: from scale 1 to 2 with the view at x = -100 and the anchor at 50, the offset is 150
  // and so is mapX. The bar goes to 150 * 2 - 50 = 250, and the point, now 300 into the view, is
  // at 50 again.
  const float old = FView.Scale();
  if (AScale == old) return;
  const QPoint offset = AViewportPoint - FView.pos();
  const double mapX = offset.x() / static_cast<double>(old), mapY = offset.y() / static_cast<double>(old);
  // The resize comes before the scrolling because a scroll bar cuts values to its range, which
  // follows the view's size.
  FView.SetScale(AScale);
  FScrollArea.horizontalScrollBar()->setValue(static_cast<int>(std::lround(mapX * AScale - AViewportPoint.x())));
  FScrollArea.verticalScrollBar()->setValue(static_cast<int>(std::lround(mapY * AScale - AViewportPoint.y())));
}

QPoint TViewNavigator::ViewportCentre() const { return FScrollArea.viewport()->rect().center(); }

bool TViewNavigator::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Stays false when the handler fails before returning, so the event then goes on to its widget.
  bool handled = false;
  Guarded([&] { handled = AWatched == &FView ? ViewEvent(AEvent) : ViewportEvent(AEvent); });
  return handled;
}

bool TViewNavigator::ViewEvent(QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::Wheel: {
      const auto& wheel = static_cast<const QWheelEvent&>(*AEvent);
      return Wheel(wheel, FView.mapTo(FScrollArea.viewport(), wheel.position().toPoint()));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(*AEvent);
      if (key.key() != Qt::Key_Space || key.modifiers() != Qt::NoModifier) return false;
      // A held key can repeat as releases and presses, which must not end the hold; they are
      // swallowed all the same.
      if (!key.isAutoRepeat()) FSpaceHeld = AEvent->type() == QEvent::KeyPress;
      return true;
    }
    case QEvent::FocusOut:
      // Once the focus is elsewhere, the key's release no longer comes here, so the hold would
      // otherwise stick.
      FSpaceHeld = false;
      return false;
    case QEvent::Leave:
      // With no position kept, later scrolls and refreshes report nothing.
      FCursor.reset();
      emit CursorLeft();
      return false;
    default:
      break;
  }
  // Events a pan takes never reach the view, so dragging with space held selects no tiles.
  if (Pan(AEvent)) return true;
  switch (AEvent->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      const auto& mouse = static_cast<const QMouseEvent&>(*AEvent);
      // Kept in global coordinates because scrolling moves the view under a pointer that stays
      // still.
      FCursor = mouse.globalPosition();
      ReportCursor(TTileView::PointerPosition(mouse));
      break;
    }
    default:
      break;
  }
  return false;
}

// The viewport shows around a map smaller than itself: the wheel and the
// middle button work there too.
bool TViewNavigator::ViewportEvent(QEvent* AEvent) {
  if (AEvent->type() == QEvent::Wheel) {
    const auto& wheel = static_cast<const QWheelEvent&>(*AEvent);
    return Wheel(wheel, wheel.position().toPoint());
  }
  return Pan(AEvent);
}

// One zoom level a wheel event, whatever its angle; sideways as many pixels
// as the scroll area scrolls down for the same turn.
bool TViewNavigator::Wheel(const QWheelEvent& AEvent, const QPoint& AViewportPoint) {
  const int delta = AEvent.angleDelta().y();
  if (AEvent.modifiers() & Qt::ControlModifier) {
    if (delta != 0) ZoomAt(delta > 0 ? TZoomSteps::Next(FView.Scale()) : TZoomSteps::Previous(FView.Scale()),
                           AViewportPoint);
    // Taken even without a vertical turn, so a Ctrl wheel never scrolls.
    return true;
  }
  if (!(AEvent.modifiers() & Qt::ShiftModifier)) return false;
  QScrollBar& bar = *FScrollArea.horizontalScrollBar();
  // Multiplying before dividing keeps small turns: a delta of 30 with 3 lines and a step of 20
  // moves 1800 / 120 = 15 pixels, where dividing first would give 0.
  bar.setValue(bar.value() - delta * QApplication::wheelScrollLines() * bar.singleStep() / 120);
  return true;
}

bool TViewNavigator::StartsPan(const QMouseEvent& AEvent) const {
  return AEvent.button() == Qt::MiddleButton || (AEvent.button() == Qt::LeftButton && FSpaceHeld);
}

// Returns whether the event was consumed. A pan begins with a press, or the second press of a
// double click; from then on every event of these four types is consumed until the same button is
// released. Letting go of space does not end it.
bool TViewNavigator::Pan(QEvent* AEvent) {
  const auto type = AEvent->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  const auto& mouse = static_cast<const QMouseEvent&>(*AEvent);
  const QPoint global = mouse.globalPosition().toPoint();
  if (FPanButton == Qt::NoButton) {
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease || !StartsPan(mouse)) return false;
    FPanButton = mouse.button();
    FPanStart = global;
    FScrollStart = QPoint{FScrollArea.horizontalScrollBar()->value(), FScrollArea.verticalScrollBar()->value()};
    FView.setCursor(Qt::ClosedHandCursor);
    return true;
  }
  if (type == QEvent::MouseButtonRelease && mouse.button() == FPanButton) {
    FPanButton = Qt::NoButton;
    FView.unsetCursor();
    return true;
  }
  // Measured from the pan's start, not from the previous move, so a bar stopped at its end follows
  // again only when the pointer comes back. A pointer 30 to the right of its start puts a bar that
  // began at 200 to 170.
  const QPoint moved = global - FPanStart;
  FScrollArea.horizontalScrollBar()->setValue(FScrollStart.x() - moved.x());
  FScrollArea.verticalScrollBar()->setValue(FScrollStart.y() - moved.y());
  return true;
}

void TViewNavigator::ReportCursorAgain() {
  if (FCursor) ReportCursor(FView.mapFromGlobal(*FCursor));
}

// Points off the map, such as the blank area of a view, count as the cursor having left, so
// CursorLeft can be sent repeatedly.
void TViewNavigator::ReportCursor(const QPointF& AViewPoint) {
  const TPngImage& map = FView.TileMap();
  const TPoint point = FView.MapPointAt(AViewPoint);
  if (point.X < 0 || point.Y < 0 || point.X >= map.Width() || point.Y >= map.Height())
    emit CursorLeft();
  else
    emit CursorMoved(point.X, point.Y);
}
