#pragma once

#include <exception>
#include <functional>
#include <utility>

// Where an error goes that must not unwind any further. Qt carries no
// exception through its frames (event delivery, signal emission), so every
// event handler and every slot that can raise runs its body through
// Guarded, which hands the error to the handler installed here: in the
// program, the application's default error box, shown once the event has
// been delivered.
using TErrorHandler = std::function<void(std::exception_ptr)>;

// Installs AHandler and returns the one it replaces (empty when none was).
TErrorHandler SetErrorHandler(TErrorHandler AHandler);

// Passes AError to the installed handler; with none, or when the handler
// itself fails, writes the message to standard error.
void HandleError(std::exception_ptr AError) noexcept;

// Runs ABody; an exception leaving it goes to HandleError instead of to the
// caller. True when ABody ran to its end.
template <class TBody>
bool Guarded(TBody&& ABody) noexcept {
  try {
    std::forward<TBody>(ABody)();
    return true;
  } catch (...) {
    HandleError(std::current_exception());
    return false;
  }
}
