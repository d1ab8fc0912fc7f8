#include "tileedit/PaintColours.h"

#include <algorithm>
#include <unordered_map>

#include "image/PngImage.h"

std::vector<TPaintColour> WithRecent(std::vector<TPaintColour> AColours, TPaintColour AColour, size_t ALimit) {
  std::erase(AColours, AColour);
  AColours.insert(AColours.begin(), AColour);
  if (AColours.size() > ALimit) AColours.resize(ALimit);
  return AColours;
}

// Pixels are counted by one 32-bit key each, alpha in the top byte, a run
// of one key with one look-up; the order of first meeting breaks ties, so
// that equal counts keep a stable order from one count to the next.
std::vector<TPaintColour> BlockColours(const TPngImage& AImage, size_t ALimit) {
  struct TCount {
    size_t Pixels = 0, First = 0;
  };
  std::unordered_map<uint32_t, TCount> counts;
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    const uint8_t* colour = AImage.Scanline(y);
    const uint8_t* alpha = AImage.Transparent() ? AImage.AlphaScanline(y) : nullptr;
    const auto keyAt = [&](int32_t AX) {
      const uint8_t* pixel = colour + size_t(AX) * 3;
      return RGB(pixel[2], pixel[1], pixel[0]) | uint32_t{alpha ? alpha[AX] : uint8_t{255}} << 24;
    };
    for (int32_t x = 0; x < AImage.Width();) {
      const uint32_t key = keyAt(x);
      const int32_t start = x;
      while (++x < AImage.Width() && keyAt(x) == key) {}
      counts.try_emplace(key, TCount{0, counts.size()}).first->second.Pixels += size_t(x - start);
    }
  }
  std::vector<std::pair<uint32_t, TCount>> ranked(counts.begin(), counts.end());
  std::sort(ranked.begin(), ranked.end(), [](const auto& A, const auto& B) {
    return A.second.Pixels != B.second.Pixels ? A.second.Pixels > B.second.Pixels : A.second.First < B.second.First;
  });
  std::vector<TPaintColour> colours;
  for (size_t i = 0; i < std::min(ALimit, ranked.size()); ++i)
    colours.push_back(TPaintColour{ranked[i].first & 0xFFFFFF, static_cast<uint8_t>(ranked[i].first >> 24)});
  return colours;
}
