#include "image/Plane.h"

#include <cstring>
#include <new>
#include <utility>

// One byte more than asked: malloc(0) may give null, and then an empty
// plane would have no address.
TPlane TPlane::Zeros(size_t ASize) { return TPlane(static_cast<uint8_t*>(std::calloc(ASize + 1, 1)), ASize); }

TPlane TPlane::Filled(size_t ASize, uint8_t AValue) {
  TPlane plane = Uncleared(ASize);
  std::memset(plane.data(), AValue, ASize);
  return plane;
}

TPlane TPlane::Uncleared(size_t ASize) { return TPlane(static_cast<uint8_t*>(std::malloc(ASize + 1)), ASize); }

TPlane::TPlane(uint8_t* ABytes, size_t ASize) : FBytes(ABytes), FSize(ASize) {
  if (!FBytes) throw std::bad_alloc();
}

TPlane::TPlane(const TPlane& ASource) {
  if (!ASource.Exists()) return;
  TPlane copy = Uncleared(ASource.FSize);
  std::memcpy(copy.data(), ASource.data(), ASource.FSize);
  swap(copy);
}

TPlane& TPlane::operator=(const TPlane& ASource) {
  TPlane copy(ASource);
  swap(copy);
  return *this;
}

void TPlane::swap(TPlane& AOther) noexcept {
  FBytes.swap(AOther.FBytes);
  std::swap(FSize, AOther.FSize);
}
