#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// The bytes of one plane of an image. A plane of 0 bytes still has a valid
// address, so rows of an image without pixels can be handed to memset and
// the like; only a plane that was never made has none.
//
// The bytes come from malloc or calloc, so a large plane costs memory only
// where it is written: fresh pages stay unmapped until then (huge pages,
// for a plane of megabytes, where the system has them).
//
// Copies share the bytes until one of them is written: the first call of the
// non-const data() on a shared plane copies it. So an image handed on and
// only read (a tile set shown in a view) costs no copy. A pointer from data()
// is for writing now; one kept across a copy of the plane writes both.
class TPlane {
 public:
  TPlane() = default;  // no plane
  static TPlane Zeros(size_t ASize);
  static TPlane Filled(size_t ASize, uint8_t AValue);
  // For a writer that sets every byte: their values are undefined until then.
  static TPlane Uncleared(size_t ASize);

  TPlane(const TPlane&) = default;
  TPlane& operator=(const TPlane&) = default;
  TPlane(TPlane&&) noexcept = default;
  TPlane& operator=(TPlane&&) noexcept = default;
  void swap(TPlane& AOther) noexcept;

  uint8_t* data() {
    if (FBytes.use_count() > 1) Detach();
    return FBytes.get();
  }
  const uint8_t* data() const { return FBytes.get(); }

 private:
  struct TFree {
    void operator()(uint8_t* ABytes) const { std::free(ABytes); }
  };
  TPlane(uint8_t* ABytes, size_t ASize);  // std::bad_alloc when ABytes is null
  void Detach();  // the bytes become this plane's own copy

  std::shared_ptr<uint8_t> FBytes;
  size_t FSize = 0;
};
