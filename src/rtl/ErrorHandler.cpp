/*
 * Holds one process-wide handler, and prints to standard error when it is empty or throws.
 */
#include "rtl/ErrorHandler.h"

#include <cstdio>

namespace {

TErrorHandler& Installed() {
  // Built on first use, so static initialisers elsewhere can already install a handler.
  static TErrorHandler handler;
  return handler;
}

void Print(std::exception_ptr AError) noexcept {
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brixel: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "brixel: unknown error\n");
  }
}

}  // namespace

TErrorHandler SetErrorHandler(TErrorHandler AHandler) { return std::exchange(Installed(), std::move(AHandler)); }

void HandleError(std::exception_ptr AError) noexcept {
  if (!AError) return;
  try {
    if (Installed()) return Installed()(AError);
  } catch (...) {
    // The handler's own failure is printed first, then AError below.
    Print(std::current_exception());
  }
  Print(AError);
}
