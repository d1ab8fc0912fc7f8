#pragma once

#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalSocket;

// The program's end of the pipe to the log viewer. Writing never waits: a
// record is queued behind at most BufferLimit unsent bytes or refused, and a
// missing viewer is looked for again at most once per reconnect interval,
// when a record is written. A peer that sends anything is no viewer: its
// connection is closed. All on the thread that made the connection.
//
// A socket works only on a thread with an event dispatcher (before the
// application object exists there is none), so until one exists no
// connection is tried and records are refused as if no viewer listened.
class TPipeConnection {
 public:
  enum class TWrite {
    Queued,    // on its way to the viewer
    NoViewer,  // no connection: the record is lost
    Full,      // the viewer is too far behind: the record is lost
  };

  // The pipe's full name: "brixel-trace" in the user's runtime directory on
  // Unix (XDG_RUNTIME_DIR, mode 0700), the bare name on Windows. Read anew
  // on each call, so tests can point it at a directory of their own.
  static QString ServerName();

  static constexpr std::chrono::milliseconds DefaultReconnectInterval{1000};
  static constexpr qint64 DefaultBufferLimit = 1 << 20;

  // What the reconnect interval is measured on; tests move it by hand.
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  explicit TPipeConnection(TClock AClock = std::chrono::steady_clock::now,
                           std::chrono::milliseconds AReconnectInterval = DefaultReconnectInterval,
                           qint64 ABufferLimit = DefaultBufferLimit);
  // Sends what it can within a short bounded time, then closes.
  ~TPipeConnection();
  TPipeConnection(const TPipeConnection&) = delete;
  TPipeConnection& operator=(const TPipeConnection&) = delete;

  // Tries to reach the viewer now (at switch-on). A failure is silent and
  // counts as an attempt.
  void Open();
  // Whether a viewer is connected, trying to connect first if an attempt is
  // due. A record for which this is false need not be made at all.
  bool Ready();
  TWrite Write(QByteArrayView ALine);
  bool Connected() const;

 private:
  void Connect();
  void Close();

  std::chrono::milliseconds FReconnectInterval;
  qint64 FBufferLimit;
  TClock FClock;
  std::unique_ptr<QLocalSocket> FSocket;
  std::optional<std::chrono::steady_clock::time_point> FLastAttempt;
};
