#include "forms/Application.h"

#include <QMessageBox>

const char* const ApplicationTitle = "ZezaRurod - Brixel";

TBrixelApplication::TBrixelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle);
  setApplicationDisplayName(ApplicationTitle);
}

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
