#pragma once

#include <QApplication>
#include <exception>
#include <string>

// The application object. An exception that leaves an event handler stops
// here and is shown in the default error box; the program goes on running.
class TBrixelApplication : public QApplication {
  Q_OBJECT

 public:
  TBrixelApplication(int& argc, char** argv);
  bool notify(QObject* AReceiver, QEvent* AEvent) override;

  // The default error box: the message, the title as caption, an error icon, OK.
  static void ShowException(const std::exception& AError);
  // The message of the innermost error, with "." appended when it ends in a
  // character after "." (a letter or digit, not a full stop or a bracket).
  static QString ErrorText(const std::exception& AError);
};

// "ZezaRurod - Brixel": caption of the default error box.
extern const char* const ApplicationTitle;
