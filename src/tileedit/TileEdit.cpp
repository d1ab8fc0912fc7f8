#include "tileedit/TileEdit.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"

TTileEdit::TTileEdit(QWidget* AOwner)
    : TTileView(AOwner, "TTileEdit"),
      FSession(*this, FHistory,
               TPaintEvents{[this] { DoColorChange(); }, [this] { DoAlphaChange(); }, [this] { DoUnseenPaint(); },
                            [this] { DoShapeChange(); }},
               width(), height()) {}

void TTileEdit::NewTileMap(int32_t ATileSize, int32_t ATileCountX, int32_t ATileCountY) {
  TTileView::NewTileMap(ATileSize, ATileCountX, ATileCountY);
  FSession.NewMap(rtl::Mul(ATileSize, ATileCountX), rtl::Mul(ATileSize, ATileCountY));
}

void TTileEdit::DoColorChange() {
  if (FOnColorChange) FOnColorChange(this);
}

void TTileEdit::DoAlphaChange() {
  if (FOnAlphaChange) FOnAlphaChange(this);
}

void TTileEdit::DoUnseenPaint() {
  if (FOnUnseenPaint) FOnUnseenPaint(this);
}

void TTileEdit::DoShapeChange() {
  if (FOnShapeChange) FOnShapeChange(this);
}

// ---- Mouse ----

void TTileEdit::Press(const QMouseEvent& AEvent) {
  FSession.SetConstrained(AEvent.modifiers() & Qt::ShiftModifier);
  FSession.Press(MapPointAt(PointerPosition(AEvent)));
}

// A failing segment is reported to OnSegmentFailure and leaves the stroke as
// it was, to go on from the same point.
void TTileEdit::DrawSegment(const QMouseEvent& AEvent) {
  if (!FSession.Drawing()) return;
  try {
    FSession.SetConstrained(AEvent.modifiers() & Qt::ShiftModifier);
    FSession.MoveTo(MapPointAt(PointerPosition(AEvent)));
  } catch (...) {
    if (FOnSegmentFailure) FOnSegmentFailure(this);
  }
}

void TTileEdit::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mousePressEvent(AEvent);
  Guarded([&] { Press(*AEvent); });
}

// A quick second press paints like the first.
void TTileEdit::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mouseDoubleClickEvent(AEvent);
  Guarded([&] { Press(*AEvent); });
}

// Without the left button held the stroke is over, wherever its release
// went.
void TTileEdit::mouseMoveEvent(QMouseEvent* AEvent) {
  Guarded([&] {
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
      DrawSegment(*AEvent);
    else
      FSession.Release();
  });
  TTileView::mouseMoveEvent(AEvent);
}

// The stroke is drawn on to the release's point and ends, also for a release
// outside the editor: Qt brings it here, to the widget that took the press.
void TTileEdit::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return TTileView::mouseReleaseEvent(AEvent);
  Guarded([&] {
    DrawSegment(*AEvent);
    FSession.Release();
  });
}
