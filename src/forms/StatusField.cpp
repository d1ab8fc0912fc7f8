/*
 * A label that draws its own text, cut afresh to the present width at each paint; its minimum
 * width of 0 lets a layout squeeze it.
 */
#include "forms/StatusField.h"

#include <QPainter>
#include <QStyle>

QString TStatusField::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TStatusField::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TStatusField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}
