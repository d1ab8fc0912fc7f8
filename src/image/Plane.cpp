#include "image/Plane.h"

#include <cstring>
#include <new>
#include <utility>

#include "image/HugePages.h"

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
