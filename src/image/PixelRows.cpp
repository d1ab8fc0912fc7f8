#include "image/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace PixelRows {

namespace {

constexpr int32_t BytesPerPixel = 3;
// Eight pixels fill three 64-bit words exactly, so a run of one colour is
// compared a group at a time.
constexpr int32_t GroupPixels = 8;

uint32_t PackedBgr(TColor AColor) { return uint32_t{BlueOf(AColor)} | uint32_t{GreenOf(AColor)} << 8 | uint32_t{RedOf(AColor)} << 16; }

uint32_t PackedAt(const uint8_t* ARow, int32_t AX) {
  const uint8_t* p = ARow + AX * BytesPerPixel;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

struct TGroupPattern {
  uint64_t Words[3];
  explicit TGroupPattern(TColor AColor) {
    uint8_t bytes[GroupPixels * BytesPerPixel];
    for (int32_t i = 0; i < GroupPixels; ++i) {
      bytes[i * 3] = BlueOf(AColor);
      bytes[i * 3 + 1] = GreenOf(AColor);
      bytes[i * 3 + 2] = RedOf(AColor);
    }
    std::memcpy(Words, bytes, sizeof bytes);
  }
  bool Matches(const uint8_t* AGroup) const {
    uint64_t w[3];
    std::memcpy(w, AGroup, sizeof w);
    return ((w[0] ^ Words[0]) | (w[1] ^ Words[1]) | (w[2] ^ Words[2])) == 0;
  }
};

// The first x in [AX, ALimit) whose byte is not AValue; ALimit if none.
int32_t SameByteRunEnd(const uint8_t* ABytes, int32_t AX, int32_t ALimit, uint8_t AValue) {
  const uint64_t pattern = 0x0101010101010101u * AValue;
  int32_t x = AX;
  for (uint64_t word; x + 8 <= ALimit; x += 8) {
    std::memcpy(&word, ABytes + x, 8);
    if (word != pattern) break;
  }
  while (x < ALimit && ABytes[x] == AValue) ++x;
  return x;
}

// Spread each alpha over its pixel's three bytes, then blend byte by byte:
// two plain loops the compiler turns into vector code.
void BlendMixed(uint8_t* ADst, const uint8_t* ASrc, const uint8_t* AAlpha, int32_t ACount, uint8_t* AScratch) {
  for (int32_t i = 0; i < ACount; ++i) {
    const uint32_t spread = AAlpha[i] * 0x010101u;  // four bytes: the next pixel overwrites the fourth
    std::memcpy(AScratch + i * 3, &spread, 4);
  }
  const int32_t bytes = ACount * BytesPerPixel;
  for (int32_t i = 0; i < bytes; ++i) ADst[i] = BlendChannel(ADst[i], ASrc[i], AScratch[i]);
}

}  // namespace

void Fill(uint8_t* ARow, int32_t ALeft, int32_t ARight, TColor AColor) {
  if (ARight <= ALeft) return;
  uint8_t* first = ARow + ALeft * BytesPerPixel;
  const size_t total = static_cast<size_t>(ARight - ALeft) * BytesPerPixel;
  first[0] = BlueOf(AColor);
  first[1] = GreenOf(AColor);
  first[2] = RedOf(AColor);
  // Double the painted prefix until the span is full: few large copies.
  for (size_t done = BytesPerPixel; done < total; done *= 2) std::memcpy(first + done, first, std::min(done, total - done));
}

int32_t RunEnd(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor) {
  const TGroupPattern pattern(AColor);
  int32_t x = AX;
  while (x + GroupPixels <= ALimit && pattern.Matches(ARow + x * BytesPerPixel)) x += GroupPixels;
  const uint32_t bgr = PackedBgr(AColor);
  while (x < ALimit && PackedAt(ARow, x) == bgr) ++x;
  return x;
}

int32_t RunStart(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor) {
  const TGroupPattern pattern(AColor);
  int32_t x = AX;
  while (x - GroupPixels >= ALimit && pattern.Matches(ARow + (x - GroupPixels) * BytesPerPixel)) x -= GroupPixels;
  const uint32_t bgr = PackedBgr(AColor);
  while (x > ALimit && PackedAt(ARow, x - 1) == bgr) --x;
  return x;
}

int32_t NextOf(const uint8_t* ARow, int32_t AX, int32_t ALimit, TColor AColor) {
  const uint32_t bgr = PackedBgr(AColor);
  int32_t x = AX;
  while (x < ALimit && PackedAt(ARow, x) != bgr) ++x;
  return x;
}

void Blend(uint8_t* ADst, const uint8_t* ASrc, const uint8_t* AAlpha, int32_t ACount, uint8_t* AScratch) {
  // Tile maps are mostly runs of alpha 0 (kept) and 255 (copied); only the
  // pixels between are blended.
  int32_t x = 0;
  while (x < ACount) {
    const uint8_t a = AAlpha[x];
    int32_t end = x + 1;
    if (a == 0 || a == 255) {
      end = SameByteRunEnd(AAlpha, end, ACount, a);
      if (a == 255) std::memcpy(ADst + x * 3, ASrc + x * 3, static_cast<size_t>(end - x) * 3);
    } else {
      while (end < ACount && AAlpha[end] != 0 && AAlpha[end] != 255) ++end;
      BlendMixed(ADst + x * 3, ASrc + x * 3, AAlpha + x, end - x, AScratch);
    }
    x = end;
  }
}

}  // namespace PixelRows
