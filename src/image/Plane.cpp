#include "image/Plane.h"

#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// A plane of megabytes is written into fresh pages, and there a fault per
// 4 KiB page costs far more than the bytes: huge pages, where the system
// has them, take one fault per 2 MiB. Pages are still mapped on first write.
uint8_t* WithHugePages(uint8_t* ABytes, size_t ASize) {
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

}  // namespace

// One byte more than asked: malloc(0) may give null, and then an empty
// plane would have no address.
TPlane TPlane::Zeros(size_t ASize) {
  return TPlane(WithHugePages(static_cast<uint8_t*>(std::calloc(ASize + 1, 1)), ASize), ASize);
}

TPlane TPlane::Filled(size_t ASize, uint8_t AValue) {
  TPlane plane = Uncleared(ASize);
  std::memset(plane.data(), AValue, ASize);
  return plane;
}

TPlane TPlane::Uncleared(size_t ASize) {
  return TPlane(WithHugePages(static_cast<uint8_t*>(std::malloc(ASize + 1)), ASize), ASize);
}

// The bytes are freed if the shared count cannot be made.
TPlane::TPlane(uint8_t* ABytes, size_t ASize) : FSize(ASize) {
  if (!ABytes) throw std::bad_alloc();
  FBytes = std::shared_ptr<uint8_t>(ABytes, TFree());
}

void TPlane::Detach() {
  TPlane copy = Uncleared(FSize);
  std::memcpy(copy.FBytes.get(), FBytes.get(), FSize);
  swap(copy);
}

void TPlane::swap(TPlane& AOther) noexcept {
  FBytes.swap(AOther.FBytes);
  std::swap(FSize, AOther.FSize);
}
