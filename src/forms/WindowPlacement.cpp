#include "forms/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>

namespace {

// The screen ARect overlaps most; none when it overlaps none.
QScreen* ScreenOf(const QRect& ARect) {
  QScreen* best = nullptr;
  int64_t bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry() & ARect;
    const int64_t area = int64_t{common.width()} * common.height();
    if (area > bestArea) best = screen, bestArea = area;
  }
  return best;
}

// The window geometry ARect moved and, when larger, cut down so that it lies
// in AArea with its frame AFrame around it; at least AMinimum large.
QRect Clamped(const QRect& ARect, const QMargins& AFrame, const QRect& AArea, const QSize& AMinimum) {
  const QRect area = AArea.marginsRemoved(AFrame);
  const QSize size = ARect.size().boundedTo(area.size()).expandedTo(AMinimum);
  const int left = std::max(area.left(), std::min(ARect.left(), area.left() + area.width() - size.width()));
  const int top = std::max(area.top(), std::min(ARect.top(), area.top() + area.height() - size.height()));
  return QRect(QPoint(left, top), size);
}

}  // namespace

TWindowPlacement TWindowPlacement::Of(const QWidget& AWindow) {
  return TWindowPlacement{AWindow.normalGeometry(), AWindow.isMaximized(), AWindow.devicePixelRatioF()};
}

// The window is made first, so that its frame is known where the window
// system tells it before the window is shown.
void TWindowPlacement::ApplyTo(QWidget& AWindow) const {
  if (const QScreen* screen = ScreenOf(Normal); screen && qFuzzyCompare(screen->devicePixelRatio(), Scale)) {
    AWindow.winId();
    const QMargins frame = AWindow.windowHandle()->frameMargins();
    AWindow.setGeometry(Clamped(Normal, frame, screen->availableGeometry(), AWindow.minimumSize()));
  }
  if (Maximized) AWindow.setWindowState(AWindow.windowState() | Qt::WindowMaximized);
}
