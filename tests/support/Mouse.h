#pragma once

// Mouse input for widget tests, entering as a window system's would.

#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QTest>  // declares qt_handleMouseEvent, the window system's way in
#include <QWidget>
#include <QWindow>

// The left button as the window system reports it: the events enter through
// the window, so QGuiApplication::mouseButtons() follows them, Qt grabs the
// mouse for the pressed widget and makes double clicks from their timing.
class TMouse {
 public:
  explicit TMouse(QWidget& AWidget) : FWidget(AWidget) {}
  ~TMouse() {
    if (FButtons) Release(QPoint(0, 0));
  }

  // The keys held from now on, as every event reports them.
  void Hold(Qt::KeyboardModifiers AModifiers) { FModifiers = AModifiers; }
  void Press(QPointF AAt) { Send(AAt, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); }
  void Move(QPointF AAt) { Send(AAt, QEvent::MouseMove, Qt::NoButton, FButtons); }
  // A later press is a new click, not the second of a double click.
  void Release(QPointF AAt) {
    ReleaseQuickly(AAt);
    Time += 1000;
  }
  void Click(QPointF AAt) {
    Press(AAt);
    Release(AAt);
  }
  void DoubleClick(QPointF AFirst, QPointF ASecond) {
    Press(AFirst);
    ReleaseQuickly(AFirst);
    Press(ASecond);
    Release(ASecond);
  }

 private:
  void ReleaseQuickly(QPointF AAt) { Send(AAt, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); }
  // AAt in the widget's logical pixels, also outside it: at a device pixel
  // ratio of 2, QPointF(10.5, 0) is device pixel 21 of the widget's row 0.
  void Send(QPointF AAt, QEvent::Type AType, Qt::MouseButton AButton, Qt::MouseButtons AButtons) {
    FButtons = AButtons;
    QWindow* window = FWidget.window()->windowHandle();
    const QPointF local = window->mapFromGlobal(FWidget.mapToGlobal(AAt));
    Time += 10;
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), AButtons, AButton, AType, FModifiers, Time);
    QApplication::processEvents();
  }

  static inline int Time = 1'000'000;
  QWidget& FWidget;
  Qt::MouseButtons FButtons;
  Qt::KeyboardModifiers FModifiers = Qt::NoModifier;
};
