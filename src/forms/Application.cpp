#include "forms/Application.h"

#include <QMessageBox>
#include <QMetaObject>
#include <stdexcept>

const char* const ApplicationTitle = "ZezaRurod - Brixel";

TBrixelApplication::TBrixelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle);
  // Window managers are shown each title with the display name appended
  // unless it ends with it already: the main window's titles do.
  setApplicationDisplayName("Brixel");
  // Desktops find the windows' entry (name and icon) by it.
  setDesktopFileName(BRIXEL_APP_ID);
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
