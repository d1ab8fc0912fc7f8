#include "image/PixelRows.h"

#include <algorithm>
#include <cstring>

#include "image/PngImage.h"
#include "rtl/Checked.h"
#include "rtl/Errors.h"

// x86-64 processors with SSSE3 spread colour-plane bytes over screen pixels
// a shuffle at a time; the choice is made once, at the first call.
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define SCREEN_SHUFFLE
#endif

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

// Sixteen pixels take two 64-bit words of alpha and three 16-byte vectors of colour.
constexpr int32_t BlendPixels = 16;

// Blends ACount <= BlendPixels pixels: each alpha spread over its pixel's
// three bytes, then one pass over the bytes that the compiler vectorises.
inline void BlendFew(uint8_t* __restrict ADst, const uint8_t* __restrict ASrc, const uint8_t* __restrict AAlpha,
                     int32_t ACount) {
  uint8_t spread[BlendPixels * BytesPerPixel + 1];
  for (int32_t i = 0; i < ACount; ++i) {
    const uint32_t bytes = AAlpha[i] * 0x010101u;  // four bytes: the next pixel overwrites the fourth
    std::memcpy(spread + i * BytesPerPixel, &bytes, 4);
  }
  for (int32_t i = 0; i < ACount * BytesPerPixel; ++i) ADst[i] = BlendChannel(ADst[i], ASrc[i], spread[i]);
}

enum class TGroupKind { Clear, Opaque, Mixed };

inline TGroupKind KindOf(const uint8_t* AAlpha, int32_t ACount) {
  bool clear, opaque;
  if (ACount == BlendPixels) {
    uint64_t alpha[2];
    std::memcpy(alpha, AAlpha, sizeof alpha);
    clear = (alpha[0] | alpha[1]) == 0;
    opaque = (alpha[0] & alpha[1]) == ~uint64_t{0};
  } else {
    uint8_t any = 0, all = 0xFF;
    for (int32_t i = 0; i < ACount; ++i) any |= AAlpha[i], all &= AAlpha[i];
    clear = any == 0;
    opaque = all == 0xFF;
  }
  return clear ? TGroupKind::Clear : opaque ? TGroupKind::Opaque : TGroupKind::Mixed;
}

// Calls AGroup(x, count, kind) for the pixels [0, ACount) in groups of at
// most BlendPixels. Groups begin where the alpha row's address is a multiple
// of sixteen: in a plane whose rows are, groups line up with tiles of 16,
// 32, ... pixels, which are wholly opaque or clear far more often than
// groups straddling two tiles. Whole groups pass the constant BlendPixels,
// for which the compiler unrolls every step.
template <class TGroup>
inline void ForEachAlphaGroup(const uint8_t* AAlpha, int32_t ACount, const TGroup& AGroup) {
  const uintptr_t toBoundary = -reinterpret_cast<uintptr_t>(AAlpha) % BlendPixels;
  int32_t x = std::min(ACount, static_cast<int32_t>(toBoundary));
  AGroup(0, x, KindOf(AAlpha, x));
  for (; x + BlendPixels <= ACount; x += BlendPixels) AGroup(x, BlendPixels, KindOf(AAlpha + x, BlendPixels));
  AGroup(x, ACount - x, KindOf(AAlpha + x, ACount - x));
}

constexpr int32_t ScreenBytes = 4;

// Four pixels are twelve bytes, read as two words, so no read passes the
// row's end.
void ToScreenWords(uint32_t* ADst, const uint8_t* ASrc, int32_t ACount) {
  int32_t x = 0;
  for (; x + 4 <= ACount; x += 4) {
    uint64_t low;
    uint32_t high;
    std::memcpy(&low, ASrc + x * 3, 8);
    std::memcpy(&high, ASrc + x * 3 + 8, 4);
    ADst[x] = 0xFF000000u | static_cast<uint32_t>(low & 0xFFFFFF);
    ADst[x + 1] = 0xFF000000u | static_cast<uint32_t>(low >> 24 & 0xFFFFFF);
    ADst[x + 2] = 0xFF000000u | static_cast<uint32_t>(low >> 48) | (high & 0xFF) << 16;
    ADst[x + 3] = 0xFF000000u | high >> 8;
  }
  for (; x < ACount; ++x) {
    const uint8_t* bgr = ASrc + x * 3;
    ADst[x] = 0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
  }
}

#if defined(SCREEN_SHUFFLE)
// Sixteen bytes loaded, twelve of them spread over four pixels by one
// shuffle; the load stays within the row while six pixels are left. The
// last eight pixels of a row of ten or more are then taken from loads that
// end at the row's end (and begin past its start: hence ten), rewriting a
// few pixels with the same values.
__attribute__((target("ssse3"))) inline void FourToScreen(uint32_t* ADst, const uint8_t* ABytes, __m128i AShuffle) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ABytes));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ADst),
                   _mm_or_si128(_mm_shuffle_epi8(bytes, AShuffle), _mm_set1_epi32(static_cast<int>(0xFF000000u))));
}

__attribute__((target("ssse3"))) void ToScreenShuffled(uint32_t* ADst, const uint8_t* ASrc, int32_t ACount) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i spreadEnd = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  int32_t x = 0;
  for (; x + 6 <= ACount; x += 4) FourToScreen(ADst + x, ASrc + x * 3, spread);
  if (ACount < 10) return ToScreenWords(ADst + x, ASrc + x * 3, ACount - x);
  FourToScreen(ADst + ACount - 8, ASrc + (ACount - 8) * 3 - 4, spreadEnd);
  FourToScreen(ADst + ACount - 4, ASrc + (ACount - 4) * 3 - 4, spreadEnd);
}
#endif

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

void FillAlpha(TPngImage& AImage, uint8_t AValue) {
  if (!AImage.Transparent()) throw Exception("The image has no alpha plane to set");
  if (AImage.Width() > 0) rtl::CheckColumn(AImage.Width() - 1);
  for (int32_t y = 0; y < AImage.Height(); ++y) std::memset(AImage.AlphaScanline(y), AValue, AImage.Width());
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

void Blend(uint8_t* ADst, const uint8_t* ASrc, const uint8_t* AAlpha, int32_t ACount) {
  ForEachAlphaGroup(AAlpha, ACount, [&](int32_t AX, int32_t ACountOf, TGroupKind AKind) {
    uint8_t* to = ADst + AX * BytesPerPixel;
    const uint8_t* from = ASrc + AX * BytesPerPixel;
    switch (AKind) {
      case TGroupKind::Clear: break;
      case TGroupKind::Opaque: std::memcpy(to, from, size_t(ACountOf) * BytesPerPixel); break;
      case TGroupKind::Mixed: BlendFew(to, from, AAlpha + AX, ACountOf);
    }
  });
}

void ToScreen(uint32_t* ADst, const uint8_t* ASrc, int32_t ACount) {
#if defined(SCREEN_SHUFFLE)
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) return ToScreenShuffled(ADst, ASrc, ACount);
#endif
  ToScreenWords(ADst, ASrc, ACount);
}

namespace {

#if defined(__SSE2__)
// Eight channels in 16-bit lanes, as BlendChannel.
inline __m128i BlendLanes(__m128i ADst, __m128i ASrc, __m128i AAlpha) {
  const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ADst, _mm_set1_epi16(255)),
                                                _mm_mullo_epi16(_mm_sub_epi16(ASrc, ADst), AAlpha)),
                                  _mm_set1_epi16(127));
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}
#endif

// ACount <= BlendPixels pixels blended over screen pixels, whose fourth
// byte, 255 over 255, stays 255: four pixels at a time in vector registers,
// each alpha spread over its pixel's four bytes by two unpacks; the rest a
// channel at a time.
void BlendFew32(uint32_t* ADst, const uint8_t* ASrc, const uint8_t* AAlpha, int32_t ACount) {
  alignas(16) uint32_t source[BlendPixels];
  ToScreen(source, ASrc, ACount);
  int32_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= ACount; x += 4) {
    int32_t alphas;
    std::memcpy(&alphas, AAlpha + x, 4);
    __m128i alpha = _mm_cvtsi32_si128(alphas);
    alpha = _mm_unpacklo_epi8(alpha, alpha);
    alpha = _mm_unpacklo_epi16(alpha, alpha);
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ADst + x));
    const __m128i src = _mm_load_si128(reinterpret_cast<const __m128i*>(source + x));
    const __m128i low = BlendLanes(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(alpha, zero));
    const __m128i high = BlendLanes(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(alpha, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ADst + x), _mm_packus_epi16(low, high));
  }
#endif
  uint8_t* to = reinterpret_cast<uint8_t*>(ADst);
  const uint8_t* from = reinterpret_cast<const uint8_t*>(source);
  for (int32_t i = x * ScreenBytes; i < ACount * ScreenBytes; ++i) to[i] = BlendChannel(to[i], from[i], AAlpha[i / ScreenBytes]);
}

}  // namespace

// Runs of groups of one kind are handled whole: a clear run is a copy of
// the background, an opaque run one conversion.
void BlendToScreen(uint32_t* ADst, const uint32_t* ABackground, const uint8_t* ASrc, const uint8_t* AAlpha,
                   int32_t ACount) {
  int32_t runStart = 0, runEnd = 0;
  TGroupKind runKind = TGroupKind::Clear;
  const auto flush = [&] {
    const int32_t count = runEnd - runStart;
    if (count == 0) return;
    if (runKind == TGroupKind::Opaque) return ToScreen(ADst + runStart, ASrc + runStart * BytesPerPixel, count);
    if (ABackground != ADst) std::memcpy(ADst + runStart, ABackground + runStart, size_t(count) * ScreenBytes);
  };
  ForEachAlphaGroup(AAlpha, ACount, [&](int32_t AX, int32_t ACountOf, TGroupKind AKind) {
    if (AKind == TGroupKind::Mixed) {
      flush();
      runStart = runEnd = AX + ACountOf;
      if (ABackground != ADst) std::memcpy(ADst + AX, ABackground + AX, size_t(ACountOf) * ScreenBytes);
      return BlendFew32(ADst + AX, ASrc + AX * BytesPerPixel, AAlpha + AX, ACountOf);
    }
    if (AKind != runKind) {
      flush();
      runStart = AX;
      runKind = AKind;
    }
    runEnd = AX + ACountOf;
  });
  flush();
}

}  // namespace PixelRows
