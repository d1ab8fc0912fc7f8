#pragma once

// The viewer program brixel-trace, run as a person runs it, for tests of any
// level that need a real viewer on the other end of the pipe.

#include <signal.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// brixel-trace in the test's runtime directory, stopped at the end.
class TViewerProcess {
 public:
  explicit TViewerProcess(const QStringList& AArguments = {}) { FProcess.start(BRIXEL_TRACE_VIEWER, AArguments); }
  ~TViewerProcess() {
    if (FPaused) Resume();
    FProcess.terminate();
    FProcess.waitForFinished(2000);
  }

  bool WaitListening() {
    return WaitUntil([this] { return FNotices.contains("listening on"); });
  }
  // The first ACount lines printed, waiting for them if need be.
  std::vector<std::string> Lines(size_t ACount) {
    WaitUntil([&] { return static_cast<size_t>(FOut.count('\n')) >= ACount; });
    std::vector<std::string> lines;
    for (const QByteArray& line : FOut.split('\n')) lines.push_back(line.toStdString());
    lines.resize(std::min(lines.size(), ACount));
    return lines;
  }
  // Everything printed once AText is among it, or when the time is up.
  QByteArray OutputWith(const QByteArray& AText, std::chrono::milliseconds ATimeout = std::chrono::seconds(5)) {
    WaitUntil([&] { return FOut.contains(AText); }, ATimeout);
    return FOut;
  }
  // The exit code once it ended by itself; -1 if it goes on running.
  int ExitCode() { return FProcess.waitForFinished(5000) ? FProcess.exitCode() : -1; }
  std::string Notices() {
    Read();
    return FNotices.toStdString();
  }

  // A viewer that stops reading for a while, as one stopped in its terminal
  // (Ctrl+Z) does, and then goes on.
  void Pause() {
    FPaused = ::kill(static_cast<pid_t>(FProcess.processId()), SIGSTOP) == 0;
  }
  void Resume() {
    ::kill(static_cast<pid_t>(FProcess.processId()), SIGCONT);
    FPaused = false;
  }

 private:
  template <typename TDone>
  bool WaitUntil(TDone ADone, std::chrono::milliseconds ATimeout = std::chrono::seconds(5)) {
    const QDeadlineTimer deadline(ATimeout);
    for (;;) {
      Read();
      if (ADone() || deadline.hasExpired() || FProcess.state() == QProcess::NotRunning) return ADone();
      FProcess.waitForReadyRead(20);
    }
  }

  void Read() {
    FOut += FProcess.readAllStandardOutput();
    FNotices += FProcess.readAllStandardError();
  }

  QProcess FProcess;
  QByteArray FOut;
  QByteArray FNotices;
  bool FPaused = false;
};
