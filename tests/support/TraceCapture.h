#pragma once

// Catching what code traces, for tests of any level above trace/:
//
//   TTraceCapture capture;               // own pipe, log installed as SiMain, enabled
//   view.NewTileMap(16, 2, 2);
//   EXPECT_THAT(capture.Lines(), ElementsAre("EnterMethod TTileView.NewTileMap", ...));
//
// Titles() and Lines() first take in everything sent so far: the client hands
// each record to the system as it is written, so nothing is in flight.
// The pieces (a runtime directory of the test's own, a listening viewer)
// serve tests that need the pipe without a capture.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/EnvironmentFolder.h"
#include "trace/PipeConnection.h"
#include "trace/TraceLog.h"
#include "trace/TraceRecord.h"

// Points the trace pipe into a fresh directory (mode 0700) while it lives.
class TTraceRuntimeDir : public TEnvironmentFolder {
 public:
  TTraceRuntimeDir() : TEnvironmentFolder("XDG_RUNTIME_DIR") {}
};

// A viewer: listens on the pipe and keeps every record of every connection.
// It reads only while Pump, Settle or WaitFor run, so a test can also play
// a viewer that does not keep up.
class TTraceListener {
 public:
  TTraceListener() {
    if (!FServer.listen(TPipeConnection::ServerName())) ADD_FAILURE() << FServer.errorString().toStdString();
  }

  // Takes in what has arrived; returns whether anything new did.
  bool Pump() {
    QCoreApplication::processEvents();
    bool news = false;
    while (QLocalSocket* socket = FServer.nextPendingConnection()) {
      FSockets.push_back(socket);
      news = true;
    }
    for (QLocalSocket* socket : FSockets)
      while (socket->canReadLine()) {
        Take(socket->readLine());
        news = true;
      }
    return news;
  }

  // Pumps until several rounds in a row bring nothing new.
  void Settle() {
    for (int quiet = 0; quiet < 3;) quiet = Pump() ? 0 : quiet + 1;
  }

  // Pumps until ADone() holds or the time is up; returns ADone().
  template <typename TDone>
  bool WaitFor(TDone ADone, std::chrono::milliseconds ATimeout = std::chrono::seconds(5)) {
    const QDeadlineTimer deadline(ATimeout);
    while (!ADone() && !deadline.hasExpired())
      if (!Pump()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ADone();
  }

  const std::vector<TTraceRecord>& Records() const { return FRecords; }
  void Clear() { FRecords.clear(); }

 private:
  void Take(const QByteArray& ALine) {
    if (const std::optional<TTraceRecord> record = TTraceRecord::FromJsonLine(ALine))
      FRecords.push_back(*record);
    else
      ADD_FAILURE() << "not a trace record: " << ALine.toStdString();
  }

  QLocalServer FServer;
  std::vector<QLocalSocket*> FSockets;  // owned by FServer
  std::vector<TTraceRecord> FRecords;
};

// A runtime directory, a listener in it and a log installed as SiMain and
// switched on, for as long as the capture lives.
class TTraceCapture {
 public:
  TTraceCapture() : FLog(QCoreApplication::applicationFilePath().toStdString()) { FLog.Client().SetEnabled(true); }

  TTraceClient& Client() { return FLog.Client(); }
  TTraceListener& Listener() { return FListener; }

  // Every record received so far, in order.
  const std::vector<TTraceRecord>& Records() {
    FListener.Settle();
    return FListener.Records();
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const TTraceRecord& record : Records()) titles.push_back(record.Title.toStdString());
    return titles;
  }
  // "<kind> <title>": "EnterMethod TTileView.Create", "Value BG_Width = 105".
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const TTraceRecord& record : Records())
      lines.push_back(std::string(KindName(record.Kind)) + ' ' + record.Title.toStdString());
    return lines;
  }
  // Forgets what was received so far, so a test can look at one step alone.
  void Clear() {
    FListener.Settle();
    FListener.Clear();
  }

 private:
  TTraceRuntimeDir FDir;
  TTraceListener FListener;
  TTraceLog FLog;
};
