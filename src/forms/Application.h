#pragma once

#include <QApplication>
#include <exception>
#include <string>

#include "rtl/ErrorHandler.h"

// The application object. It is the program's error handler: an error that
// a guarded handler or slot hands on is shown in the default error box once
// the event being delivered is done, and the program goes on running.
// notify() is the last net for an error that escapes a handler unguarded.
class TBrixelApplication : public QApplication {
  Q_OBJECT

 public:
  TBrixelApplication(int& argc, char** argv);
  ~TBrixelApplication() override;
  bool notify(QObject* AReceiver, QEvent* AEvent) override;

  // The default error box: the message, the title as caption, an error icon, OK.
  static void ShowException(const std::exception& AError);
  static void ShowException(std::exception_ptr AError);
  // The message of the innermost error, with "." appended when it ends in a
  // character after "." (a letter or digit, not a full stop or a bracket).
  static QString ErrorText(const std::exception& AError);

 private:
  TErrorHandler FPreviousHandler;
};

// "ZezaRurod - Brixel": caption of the default error box.
extern const char* const ApplicationTitle;
