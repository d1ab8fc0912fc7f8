#pragma once

#include <QLabel>
#include <QString>

// One field of a status bar: a line of text whose width is the room it is
// given. Short of room it shows the text elided on the right, never past
// its edge; it asks for the whole text's width and makes do with none.
class TStatusField : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // What the field shows of text(): all of it, or the part that fits its
  // contents with an ellipsis.
  QString ShownText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
};
