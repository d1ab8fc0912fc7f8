#include "forms/ColorPanel.h"

#include <QMouseEvent>

TColorPanel::TColorPanel(QWidget* AParent) : QLabel(AParent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);
  SetColor(FColor);
}

void TColorPanel::SetColor(TColor AColor) {
  FColor = AColor;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(RedOf(AColor), GreenOf(AColor), BlueOf(AColor)));
  setPalette(colours);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(AEvent);
}
