#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "image/PngImage.h"

// Takes a file's ancillary chunks from libpng as they are read and keeps
// those that the image carries to the file it is saved as, in their order:
// text, pHYs, oFFs, sCAL, sTER, tIME, the colour-space chunks (but the grey
// ICC profile of a grey file), eXIf and every unknown chunk marked safe to
// copy whose name the writer writes. The others (bKGD, sBIT, hIST, sPLT,
// pCAL, unknown unsafe ones, names with the reserved bit set) would be wrong
// or are not ours to copy, and are left without a word. A chunk whose CRC
// is wrong is dropped. Kept chunks hold at most ChunkBudget bytes in all
// and are at most MaxChunks in number (each costs its bookkeeping, while an
// empty one is only 12 bytes of the file); more fails the read, so no chunk
// is lost without an error.
class TChunkKeeper {
 public:
  static constexpr size_t ChunkBudget = size_t{256} << 20;
  static constexpr size_t MaxChunks = 65536;

  // Why the chunks failed the read, if they did.
  enum class TRefusal : uint8_t { None, OverBudget, TooMany };

  explicit TChunkKeeper(png_infop AInfo) : FInfo(AInfo) {}
  // Before png_read_info, inside libpng's error handling (it may longjmp).
  void Attach(png_structp APng);

  // True for a warning that only means a chunk is dropped as it should be;
  // it may record that the read is over the budget.
  bool HarmlessWarning(png_structp APng, png_const_charp AMessage) noexcept;

  TRefusal Refusal() const { return FRefusal; }
  std::vector<TPngChunk> TakeChunks() { return std::move(FChunks); }

 private:
  static int Take(png_structp APng, png_unknown_chunkp AChunk);
  [[noreturn]] void Refuse(png_structp APng, TRefusal ARefusal);
  bool Keep(const png_unknown_chunk& AChunk) noexcept;

  png_infop FInfo;
  std::vector<TPngChunk> FChunks;
  size_t FBytes = 0;
  bool FDamaged = false;  // the chunk that Take gets next has a wrong CRC
  TRefusal FRefusal = TRefusal::None;
};
