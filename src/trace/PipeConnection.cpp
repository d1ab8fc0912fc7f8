#include "trace/PipeConnection.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <utility>

namespace {

const char* const PipeName = "brixel-trace";

// The most the socket takes in from a peer before it is cut off.
constexpr qint64 ReadLimit = 4096;

// How long closing may wait for a viewer to take the last records.
constexpr std::chrono::milliseconds CloseLimit{500};

}  // namespace

QString TPipeConnection::ServerName() {
#ifdef Q_OS_WIN
  return PipeName;
#else
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/' + PipeName;
#endif
}

TPipeConnection::TPipeConnection(TClock AClock, std::chrono::milliseconds AReconnectInterval, qint64 ABufferLimit)
    : FReconnectInterval(AReconnectInterval), FBufferLimit(ABufferLimit), FClock(std::move(AClock)) {}

TPipeConnection::~TPipeConnection() { Close(); }

void TPipeConnection::Open() {
  if (!Connected()) Connect();
}

TPipeConnection::TWrite TPipeConnection::Write(QByteArrayView ALine) {
  if (!Ready()) return TWrite::NoViewer;
  if (FSocket->bytesToWrite() + ALine.size() > FBufferLimit) {
    // The viewer may have read since the event loop last ran.
    FSocket->flush();
    if (FSocket->bytesToWrite() + ALine.size() > FBufferLimit) return TWrite::Full;
  }
  FSocket->write(ALine.data(), ALine.size());
  // Hands the bytes to the system now (without waiting), so they do not
  // depend on the event loop running.
  FSocket->flush();
  return Connected() ? TWrite::Queued : TWrite::NoViewer;
}

bool TPipeConnection::Connected() const { return FSocket && FSocket->state() == QLocalSocket::ConnectedState; }

bool TPipeConnection::Ready() {
  if (Connected()) return true;
  const bool due = !FLastAttempt || FClock() - *FLastAttempt >= FReconnectInterval;
  if (due) Connect();
  return Connected();
}

void TPipeConnection::Connect() {
  if (!QAbstractEventDispatcher::instance()) return;
  FLastAttempt = FClock();
  // A fresh socket each time: nothing of a lost connection is carried over.
  FSocket = std::make_unique<QLocalSocket>();
  // The viewer never writes: a peer that does is not one, and what it sent
  // would pile up unread. It is cut off, and looked for again like a viewer
  // that went away.
  FSocket->setReadBufferSize(ReadLimit);
  QObject::connect(FSocket.get(), &QLocalSocket::readyRead, FSocket.get(), &QLocalSocket::abort);
  FSocket->connectToServer(ServerName());
}

void TPipeConnection::Close() {
  if (!Connected()) return;
  const QDeadlineTimer deadline(CloseLimit);
  while (FSocket->bytesToWrite() > 0 && !deadline.hasExpired())
    if (!FSocket->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
  FSocket->abort();
}
