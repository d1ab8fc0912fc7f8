#pragma once

#include <memory>
#include <string_view>

#include "trace/TraceClient.h"

// The program's log for the length of its run: a client named after the
// executable, disabled, with the session "Main" installed as SiMain. Make it
// before anything that traces and let it outlive everything that does (the
// last destructor records are still sent). Tests make their own the same way.
class TTraceLog {
 public:
  // AExecutable: argv[0]; the application name is its file name.
  explicit TTraceLog(std::string_view AExecutable);
  // Puts back the session that was in force before, then closes the client
  // (sending what it can within a short bounded time).
  ~TTraceLog();
  TTraceLog(const TTraceLog&) = delete;
  TTraceLog& operator=(const TTraceLog&) = delete;

  TTraceClient& Client() { return *FClient; }

 private:
  std::unique_ptr<TTraceClient> FClient;
  TTraceSession* FPrevious;
};
