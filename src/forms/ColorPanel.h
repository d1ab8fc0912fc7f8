#pragma once

#include <QLabel>

#include "image/Types.h"

// A panel filled with one colour that reports a left click, as the paint
// editor's foreground and background panels are.
class TColorPanel : public QLabel {
  Q_OBJECT

 public:
  explicit TColorPanel(QWidget* AParent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor AColor);

 signals:
  // A left press released over the panel.
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  TColor FColor = clBlack;
};
