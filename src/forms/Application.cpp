#include "forms/Application.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPalette>
#include <QStyle>
#include <utility>
#include <stdexcept>

const char* const ApplicationTitle = "ZezaRurod - Brixel";

namespace {

// BRIXEL_PALETTE=dark gives a dark look where the desktop gives none (a bare
// X server, a desktop without a Qt theme): Qt's Fusion style in dark colours.
void UseAskedPalette(QApplication& AApplication) {
  if (qEnvironmentVariable("BRIXEL_PALETTE") != "dark") return;
  AApplication.setStyle("Fusion");
  QPalette dark;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), highlight(42, 130, 218);
  for (auto [role, colour] : {std::pair{QPalette::Window, window}, {QPalette::WindowText, text},
                              {QPalette::Base, base}, {QPalette::AlternateBase, window}, {QPalette::Text, text},
                              {QPalette::Button, window}, {QPalette::ButtonText, text},
                              {QPalette::ToolTipBase, base}, {QPalette::ToolTipText, text},
                              {QPalette::Highlight, highlight}, {QPalette::HighlightedText, QColor(Qt::white)},
                              {QPalette::Mid, QColor(90, 90, 90)}, {QPalette::Light, QColor(80, 80, 80)},
                              {QPalette::Dark, QColor(25, 25, 25)}, {QPalette::PlaceholderText, QColor(140, 140, 140)}})
    dark.setColor(role, colour);
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
  QApplication::setPalette(dark);
}

}  // namespace

TBrixelApplication::TBrixelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle);
  setApplicationDisplayName(ApplicationTitle);
  // Desktops find the windows' entry (name and icon) by it.
  setDesktopFileName(BRIXEL_APP_ID);
  UseAskedPalette(*this);
  // Queued: the box's own event loop must not run inside the delivery of
  // the event whose handler failed.
  FPreviousHandler = SetErrorHandler([this](std::exception_ptr AError) {
    QMetaObject::invokeMethod(this, [AError] { ShowException(AError); }, Qt::QueuedConnection);
  });
}

TBrixelApplication::~TBrixelApplication() { SetErrorHandler(std::move(FPreviousHandler)); }

bool TBrixelApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return false;
}

QString TBrixelApplication::ErrorText(const std::exception& AError) {
  const std::exception* innermost = &AError;
  for (;;) {
    try {
      std::rethrow_if_nested(*innermost);
      break;
    } catch (const std::exception& inner) {
      // inner lives in the nested exception_ptr owned by *innermost.
      innermost = &inner;
    }
  }
  QString text = QString::fromUtf8(innermost->what());
  if (!text.isEmpty() && text.back() > QChar('.')) text += '.';
  return text;
}

void TBrixelApplication::ShowException(const std::exception& AError) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle, ErrorText(AError), QMessageBox::Ok);
  box.exec();
}

void TBrixelApplication::ShowException(std::exception_ptr AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
}
