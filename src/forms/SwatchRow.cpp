/*
 * Places are not stored: SwatchRect works them out from the widget's present width for both
 * painting and clicks, so a click hits the swatch that is drawn there.
 */
#include "forms/SwatchRow.h"

#include <QMouseEvent>
#include <QPainter>

#include "forms/ColorPanel.h"

namespace {

constexpr int SwatchSize = 11, Gap = 1;

}  // namespace

TSwatchRow::TSwatchRow(QWidget* AParent) : QWidget(AParent) {}

void TSwatchRow::SetColours(std::vector<TPaintColour> AColours) {
  FColours = std::move(AColours);
  update();
}

int TSwatchRow::Pitch() const { return SwatchSize + Gap; }

QRect TSwatchRow::SwatchRect(size_t AIndex) const {
  // The last swatch of a line needs no gap after it: a width of 23 holds (23 + 1) / 12 = 2. At
  // least 1 keeps the divisions below valid.
  const int perLine = std::max(1, (width() + Gap) / Pitch());
  const int index = static_cast<int>(AIndex);
  return QRect(index % perLine * Pitch(), index / perLine * Pitch(), SwatchSize, SwatchSize);
}

void TSwatchRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (size_t i = 0; i < FColours.size(); ++i) {
    const QRect swatch = SwatchRect(i);
    DrawOverCheckerboard(painter, swatch, FColours[i]);
    painter.setPen(palette().color(QPalette::Dark));
    // The pen's outline reaches one pixel past a rectangle's size, hence the smaller one.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  }
}

void TSwatchRow::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint at = AEvent->position().toPoint();
  const bool button = AEvent->button() == Qt::LeftButton || AEvent->button() == Qt::RightButton;
  for (size_t i = 0; button && i < FColours.size(); ++i)
    if (SwatchRect(i).contains(at)) {
      emit Chosen(FColours[i], AEvent->button() == Qt::LeftButton);
      return;
    }
  QWidget::mousePressEvent(AEvent);
}
