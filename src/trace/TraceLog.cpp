/*
 * Points SiMain at a session of its own client, and back at the earlier one on destruction.
 */
#include "trace/TraceLog.h"

#include <filesystem>

TTraceLog::TTraceLog(std::string_view AExecutable)
    : FClient(std::make_unique<TTraceClient>(std::filesystem::path(AExecutable).filename().string())),
      FPrevious(SiMain) {
  SiMain = &FClient->AddSession("Main");
}

TTraceLog::~TTraceLog() { SiMain = FPrevious; }
