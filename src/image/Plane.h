#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// The bytes of one plane of an image. A plane of 0 bytes still has a valid
// address, so rows of an image without pixels can be handed to memset and
// the like; only a plane that was never made (Exists() false) has none.
//
// The bytes come from malloc or calloc, so a large plane costs memory only
// where it is written: fresh pages stay unmapped until then (huge pages,
// for a plane of megabytes, where the system has them).
class TPlane {
 public:
  TPlane() = default;  // no plane
  static TPlane Zeros(size_t ASize);
  static TPlane Filled(size_t ASize, uint8_t AValue);
  // For a writer that sets every byte: their values are undefined until then.
  static TPlane Uncleared(size_t ASize);

  TPlane(const TPlane& ASource);
  TPlane& operator=(const TPlane& ASource);
  TPlane(TPlane&&) noexcept = default;
  TPlane& operator=(TPlane&&) noexcept = default;
  void swap(TPlane& AOther) noexcept;

  bool Exists() const { return FBytes != nullptr; }
  uint8_t* data() { return FBytes.get(); }
  const uint8_t* data() const { return FBytes.get(); }

 private:
  struct TFree {
    void operator()(uint8_t* ABytes) const { std::free(ABytes); }
  };
  TPlane(uint8_t* ABytes, size_t ASize);  // std::bad_alloc when ABytes is null

  std::unique_ptr<uint8_t, TFree> FBytes;
  size_t FSize = 0;
};
