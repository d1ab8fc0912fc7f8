#pragma once

#include <cstddef>

// What a heap block of ASize bytes really takes, as glibc's malloc lays it
// out: a header of one word, rounded up to 16 bytes, never below 32; from
// 128 KiB on, whole pages of its own. Memory bounds count this rather than
// the payload, so that a million blocks of 4 bytes count as the 32 MiB
// they take, not 4 MiB. Other allocators round alike, to within a word.
constexpr size_t HeapBytes(size_t ASize) {
  if (ASize == 0) return 0;
  constexpr size_t Header = sizeof(size_t), Granule = 16, Smallest = 32;
  constexpr size_t MappedFrom = size_t{128} << 10, Page = 4096;
  if (ASize >= MappedFrom) return (ASize + 2 * Header + Page - 1) / Page * Page;
  const size_t block = (ASize + Header + Granule - 1) / Granule * Granule;
  return block < Smallest ? Smallest : block;
}
