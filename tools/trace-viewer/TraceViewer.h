#pragma once

#include <QLocalServer>
#include <QObject>
#include <QTextStream>
#include <map>

#include "trace/TraceFormatter.h"

class QLocalSocket;

// Listens on the trace pipe and prints every record that arrives. Any number
// of programs may connect, one after another or at once; each connection
// has its own nesting.
class TTraceViewer : public QObject {
  Q_OBJECT

 public:
  // AOut takes the records, ANotices what the viewer has to say itself.
  TTraceViewer(TTraceFormatter::TStyle AStyle, QTextStream& AOut, QTextStream& ANotices);

  // Takes over the pipe from a viewer that ended without removing it. Fails
  // with a message when another viewer is listening or the pipe cannot be made.
  bool Listen(QString& AError);

 private:
  void Accept();
  void Print(QLocalSocket* ASocket);
  void Forget(QLocalSocket* ASocket);

  TTraceFormatter::TStyle FStyle;
  QTextStream& FOut;
  QTextStream& FNotices;
  QLocalServer FServer;
  int FConnectionCount = 0;
  std::map<QLocalSocket*, TTraceFormatter> FFormatters;
};
