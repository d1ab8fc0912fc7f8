/*
 * Serves the trace pipe: Listen claims the name, Accept gives each connection its own formatter,
 * and Print writes the complete lines that have arrived. When a connection closes, its last lines
 * are printed before its formatter is dropped.
 */
#include "TraceViewer.h"

#include <QLocalSocket>

#include "trace/PipeConnection.h"

namespace {

// Only a live server accepts the connection; a leftover file does not. The wait is limited to 200
// ms.
bool SomeoneListens(const QString& AName) {
  QLocalSocket probe;
  probe.connectToServer(AName);
  return probe.waitForConnected(200);
}

}  // namespace

TTraceViewer::TTraceViewer(TTraceFormatter::TStyle AStyle, QTextStream& AOut, QTextStream& ANotices)
    : FStyle(AStyle), FOut(AOut), FNotices(ANotices) {
  connect(&FServer, &QLocalServer::newConnection, this, &TTraceViewer::Accept);
}

bool TTraceViewer::Listen(QString& AError) {
  const QString name = TPipeConnection::ServerName();
  if (SomeoneListens(name)) {
    AError = "another viewer is already listening on " + name;
    return false;
  }
  // Must come after the probe, because it would remove the name of a running viewer too.
  QLocalServer::removeServer(name);
  // Takes effect only when set before listen; it limits access to the user running the viewer.
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer.listen(name)) {
    AError = "cannot listen on " + name + ": " + FServer.errorString();
    return false;
  }
  FNotices << "brixel-trace: listening on " << name << Qt::endl;
  return true;
}

void TTraceViewer::Accept() {
  while (QLocalSocket* socket = FServer.nextPendingConnection()) {
    const int number = ++FConnectionCount;
    FFormatters.emplace(socket, TTraceFormatter(FStyle));
    FNotices << "brixel-trace: connection " << number << " opened" << Qt::endl;
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Print(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, number] {
      // Has to precede Forget, which erases the formatter Print looks up.
      Print(socket);
      Forget(socket);
      FNotices << "brixel-trace: connection " << number << " closed" << Qt::endl;
    });
    // Records may have come with the connection, before readyRead was connected.
    Print(socket);
  }
}

void TTraceViewer::Print(QLocalSocket* ASocket) {
  const auto formatter = FFormatters.find(ASocket);
  if (formatter == FFormatters.end()) return;
  while (ASocket->canReadLine()) FOut << formatter->second.Format(ASocket->readLine()) << '\n';
  FOut.flush();
}

void TTraceViewer::Forget(QLocalSocket* ASocket) {
  FFormatters.erase(ASocket);
  // Deletion is deferred because this runs inside a signal of the same socket.
  ASocket->deleteLater();
}
