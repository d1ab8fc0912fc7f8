#pragma once

// The test process's resident memory, for tests that bound what an action
// costs (Linux; elsewhere the figures are -1).

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace memory {

// A figure of /proc/self/status in KiB, such as "VmRSS:".
inline int64_t StatusKiB(std::string_view AField) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(AField)) return std::stoll(line.substr(AField.size()));
  return -1;
}

// The peak since the last ResetPeak.
inline int64_t PeakKiB() { return StatusKiB("VmHWM:"); }
inline int64_t CurrentKiB() { return StatusKiB("VmRSS:"); }

// Linux resets the peak to the current size when "5" is written to
// clear_refs, so an earlier test's peak does not hide this one's.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

template <class TAction>
int64_t PeakGrowthKiB(TAction&& AAction) {
  ResetPeak();
  const int64_t before = CurrentKiB();
  AAction();
  return PeakKiB() - before;
}

// AddressSanitizer writes shadow memory for an allocation as it is made, an
// eighth of its size, so under it a claimed image costs memory that the
// reader never touches.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool UnderAddressSanitizer = false;
#endif

}  // namespace memory
