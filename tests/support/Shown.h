#pragma once

// What a person sees of a widget, for the tests of the levels with widgets.

#include <QImage>
#include <QWidget>

namespace test_pictures {

inline QImage Shown(QWidget& AWidget) { return AWidget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace test_pictures
