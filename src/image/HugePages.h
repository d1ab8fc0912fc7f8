#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// A block of megabytes is written into fresh pages, and there a fault per
// 4 KiB page costs far more than the bytes: huge pages, where the system
// has them, take one fault per 2 MiB and spare the TLB. Pages are still
// mapped on first write. Returns ABytes.
inline uint8_t* WithHugePages(uint8_t* ABytes, size_t ASize) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t Page = 4096, HugePage = uintptr_t{2} << 20;
  if (ABytes && ASize >= HugePage) {
    const uintptr_t first = (reinterpret_cast<uintptr_t>(ABytes) + Page - 1) & ~(Page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(ABytes) + ASize) & ~(Page - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // only advice: failure changes nothing
  }
#endif
  return ABytes;
}
