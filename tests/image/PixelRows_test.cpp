#include "image/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "image/PngImage.h"
#include "rtl/Errors.h"

namespace {

uint32_t At(const std::vector<uint8_t>& ARow, int32_t AX) {
  return ARow[AX * 3] | ARow[AX * 3 + 1] << 8 | ARow[AX * 3 + 2] << 16;
}

TEST(PixelRowsBlend, ChannelIsExactForEveryInput) {
  for (int a = 0; a < 256; ++a)
    for (int dst = 0; dst < 256; ++dst)
      for (int src = 0; src < 256; ++src) {
        const int expected = (dst * (255 - a) + src * a + 127) / 255;
        if (PixelRows::BlendChannel(dst, src, a) != expected)
          FAIL() << "dst " << dst << " src " << src << " alpha " << a;
      }
}

// Runs of alpha 0, of 255 and of values between, as tile maps have them,
// from every place of a row relative to the groups of sixteen; over
// colour-plane rows and over screen rows.
TEST(PixelRowsBlend, RowBlendsEachPixelByItsOwnAlpha) {
  std::mt19937 random(7);
  std::vector<int32_t> counts{0, 1, 2, 15, 16, 17, 33, 100};
  counts.insert(counts.end(), 8, 300);  // long rows: many groups of sixteen pixels of each kind
  for (int32_t count : counts)
    for (int32_t start = 0; start < 16; ++start) {
      std::vector<uint8_t> dst((start + count) * 3), src((start + count) * 3), alpha(start + count);
      for (uint8_t& byte : dst) byte = random();
      for (uint8_t& byte : src) byte = random();
      for (int32_t x = 0; x < start + count;) {
        const int kind = random() % 3;
        for (int32_t end = std::min<int32_t>(start + count, x + 1 + random() % 40); x < end; ++x)
          alpha[x] = kind == 0 ? 0 : kind == 1 ? 255 : random();
      }
      std::vector<uint8_t> expected = dst;
      for (int32_t i = start * 3; i < (start + count) * 3; ++i)
        expected[i] = PixelRows::BlendChannel(dst[i], src[i], alpha[i / 3]);
      // The same over screen pixels, the fourth byte 255 throughout, onto
      // the background and onto a row that is its own background.
      std::vector<uint32_t> background(start + count), screen(start + count, 0), expectedScreen(start + count);
      for (int32_t x = 0; x < start + count; ++x) {
        background[x] = 0xFF000000u | At(dst, x);
        expectedScreen[x] = 0xFF000000u | At(expected, x);
      }
      std::vector<uint32_t> inPlace = background;
      for (int32_t x = 0; x < start; ++x) screen[x] = expectedScreen[x];
      PixelRows::Blend(dst.data() + start * 3, src.data() + start * 3, alpha.data() + start, count);
      ASSERT_EQ(dst, expected) << count << " pixels from " << start;
      PixelRows::BlendToScreen(screen.data() + start, background.data() + start, src.data() + start * 3,
                               alpha.data() + start, count);
      ASSERT_EQ(screen, expectedScreen) << count << " screen pixels from " << start;
      PixelRows::BlendToScreen(inPlace.data() + start, inPlace.data() + start, src.data() + start * 3,
                               alpha.data() + start, count);
      ASSERT_EQ(inPlace, expectedScreen) << count << " screen pixels in place from " << start;
    }
}

TEST(PixelRowsToScreen, MakesEachPixelOpaque) {
  for (int32_t count : {0, 1, 5, 6, 7, 8, 9, 10, 11, 16, 37}) {
    std::vector<uint8_t> src(count * 3);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 11 + 3);
    std::vector<uint32_t> screen(count + 1, 0x12345678u);
    PixelRows::ToScreen(screen.data(), src.data(), count);
    for (int32_t x = 0; x < count; ++x) ASSERT_EQ(screen[x], 0xFF000000u | At(src, x)) << x;
    EXPECT_EQ(screen[count], 0x12345678u) << "nothing past the row";
  }
}

TEST(PixelRowsFill, PaintsExactlyTheSpan) {
  constexpr int32_t Width = 40;
  const TColor color = RGB(0x12, 0x34, 0x56);
  for (int32_t left = 0; left <= Width; ++left)
    for (int32_t right = left; right <= Width; ++right) {
      std::vector<uint8_t> row(Width * 3, 0xAA);
      PixelRows::Fill(row.data(), left, right, color);
      for (int32_t x = 0; x < Width; ++x)
        ASSERT_EQ(At(row, x), left <= x && x < right ? 0x123456u : 0xAAAAAAu) << left << ".." << right << " at " << x;
    }
}

// Runs of one colour in rows of few colours, found by the packed scans and
// by walking one pixel at a time, from every start and to every limit.
TEST(PixelRowsScan, RunsMatchAPixelByPixelWalk) {
  std::mt19937 random(11);
  const TColor colors[] = {RGB(1, 2, 3), RGB(1, 2, 4), RGB(3, 2, 1)};
  for (int trial = 0; trial < 40; ++trial) {
    const int32_t width = 1 + random() % 48;
    std::vector<uint8_t> row(width * 3);
    // Long runs of the first colour with rare others, so that whole groups match.
    for (int32_t x = 0; x < width; ++x) {
      const TColor color = colors[random() % 8 == 0 ? 1 + random() % 2 : 0];
      row[x * 3] = BlueOf(color);
      row[x * 3 + 1] = GreenOf(color);
      row[x * 3 + 2] = RedOf(color);
    }
    const uint32_t target = 0x010203;  // colors[0] as bytes blue 3, green 2, red 1
    for (int32_t from = 0; from <= width; ++from)
      for (int32_t limit = from; limit <= width; ++limit) {
        int32_t end = from, next = from;
        while (end < limit && At(row, end) == target) ++end;
        while (next < limit && At(row, next) != target) ++next;
        ASSERT_EQ(PixelRows::RunEnd(row.data(), from, limit, colors[0]), end) << from << ".." << limit;
        ASSERT_EQ(PixelRows::NextOf(row.data(), from, limit, colors[0]), next) << from << ".." << limit;
        // Leftwards: from `limit` down to `from`.
        int32_t start = limit;
        while (start > from && At(row, start - 1) == target) --start;
        ASSERT_EQ(PixelRows::RunStart(row.data(), limit, from, colors[0]), start) << limit << " down to " << from;
      }
  }
}

TEST(PixelRowsFillAlpha, SetsEveryByteAndNeedsAnAlphaPlane) {
  TPngImage image(COLOR_RGBALPHA, 8, 5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) image.AlphaScanline(y)[x] = static_cast<uint8_t>(x * 40 + y);
  PixelRows::FillAlpha(image, 77);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(image.AlphaScanline(y)[x], 77);
  TPngImage opaque(COLOR_RGB, 8, 5, 3);
  EXPECT_THROW(PixelRows::FillAlpha(opaque, 1), Exception);
}

}  // namespace
