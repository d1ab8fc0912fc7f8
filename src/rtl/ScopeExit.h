#pragma once

#include <utility>

namespace rtl {

// Runs its action when the scope ends, on every way out: the clean-up part
// of a try/finally. The action must not raise.
template <class TAction>
class TScopeExit {
 public:
  explicit TScopeExit(TAction AAction) : FAction(std::move(AAction)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  TAction FAction;
};

}  // namespace rtl
