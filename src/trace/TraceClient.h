#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trace/PipeConnection.h"
#include "trace/Trace.h"
#include "trace/TraceRecord.h"

// The log client: one per process. It numbers and stamps the records of its
// sessions and sends them to the viewer through the pipe. Disabled when
// made; while disabled nothing is composed or sent.
//
// Records the viewer cannot take because it does not keep up are counted;
// the next record that gets through is preceded by a Dropped record with the
// count. Records written while no viewer is connected are simply lost.
class TTraceClient {
 public:
  // AClock: what the pipe's reconnect interval is measured on.
  explicit TTraceClient(std::string AAppName, TPipeConnection::TClock AClock = std::chrono::steady_clock::now);
  ~TTraceClient();
  TTraceClient(const TTraceClient&) = delete;
  TTraceClient& operator=(const TTraceClient&) = delete;

  const QString& AppName() const { return FAppName; }
  bool Enabled() const { return FEnabled; }
  // Switching on tries the pipe at once; a failure is not reported.
  void SetEnabled(bool AValue);

  // The session lives as long as the client.
  TTraceSession& AddSession(std::string_view AName);

  void Send(const QString& ASession, TTraceKind AKind, std::string_view ATitle);

 private:
  void ReportDropped(const QString& ASession);
  // The record as a line, numbered as the next one.
  QByteArray NextLine(const QString& ASession, TTraceKind AKind, const QString& ATitle) const;

  QString FAppName;
  bool FEnabled = false;
  int64_t FSeq = 0;  // the last number given
  // Records refused since the last one the viewer got, while connected.
  int64_t FDropped = 0;
  TPipeConnection FConnection;
  std::vector<std::unique_ptr<TTraceSession>> FSessions;
};
