#include "trace/Trace.h"

namespace {

// Records nothing: the session in force until the program sets up its log.
class TSilentSession final : public TTraceSession {
 public:
  void EnterMethod(std::string_view) override {}
  void LeaveMethod(std::string_view) override {}
  void LogInteger(std::string_view, int32_t) override {}
  void LogException(std::string_view) override {}
  bool Active() const override { return false; }
};

TSilentSession SilentSession;

}  // namespace

TTraceSession* SiMain = &SilentSession;
