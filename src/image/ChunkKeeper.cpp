#include "image/ChunkKeeper.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "image/PngWriter.h"

namespace {

// The ancillary chunks libpng knows, but tRNS, which it turns into alpha:
// listed, libpng hands them over raw like unknown ones, instead of
// interpreting (and maybe repairing) them.
constexpr char KnownAncillaryChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int KnownAncillaryCount = sizeof KnownAncillaryChunks / 5;

// Known chunks whose meaning does not depend on colour type or bit depth.
constexpr const char* KeptKnownChunks[] = {"tEXt", "zTXt", "iTXt", "pHYs", "oFFs", "sCAL", "sTER", "tIME",
                                           "gAMA", "cHRM", "sRGB", "iCCP", "cICP", "mDCV", "cLLI", "eXIf"};

bool KnownAndKept(const char* AName) {
  for (const char* kept : KeptKnownChunks)
    if (std::memcmp(kept, AName, 4) == 0) return true;
  return false;
}

bool SafeToCopy(const char* AName) { return (AName[3] & 0x20) != 0; }

// A chunk type as libpng gives it: the four letters as a big-endian number.
constexpr bool Ancillary(png_uint_32 AType) { return ((AType >> 24) & 0x20) != 0; }
constexpr png_uint_32 TypeTRNS = 0x74524E53;

// A grey file's ICC profile is a grey one, wrong for the RGB image it becomes.
// A chunk the writer would refuse (reserved bit set) is not ours to copy.
bool Kept(const char* AName, int ASourceType) {
  if (std::memcmp(AName, "iCCP", 4) == 0 && (ASourceType & PNG_COLOR_MASK_COLOR) == 0) return false;
  return (KnownAndKept(AName) || SafeToCopy(AName)) && TPngWriter::Writes(std::string(AName, 4));
}

// libpng notes where a chunk stood as the last milestone passed before it.
// The image is saved without a palette, so before and after PLTE are one
// place in the saved file: both read as before PLTE, which is where a reload
// of that file finds them.
TChunkPlace PlaceOf(png_byte ALocation) {
  return ALocation & PNG_AFTER_IDAT ? TChunkPlace::AfterIDAT : TChunkPlace::BeforePLTE;
}

}  // namespace

// Every ancillary chunk but tRNS reaches Take, also one larger than libpng's
// default limit of 8,000,000 bytes; libpng's limit on the count of chunks
// does not apply, since it stores none.
void TChunkKeeper::Attach(png_structp APng) {
  png_set_read_user_chunk_fn(APng, this, Take);
  png_set_chunk_malloc_max(APng, ChunkBudget);
  png_set_keep_unknown_chunks(APng, PNG_HANDLE_CHUNK_IF_SAFE, nullptr, 0);  // an unknown critical chunk fails
  png_set_keep_unknown_chunks(APng, PNG_HANDLE_CHUNK_ALWAYS, reinterpret_cast<png_const_bytep>(KnownAncillaryChunks),
                              KnownAncillaryCount);
}

// Returns 1 for every ancillary chunk (handled: libpng stores nothing), 0
// for a critical one, which libpng then refuses as unknown.
int TChunkKeeper::Take(png_structp APng, png_unknown_chunkp AChunk) {
  auto* self = static_cast<TChunkKeeper*>(png_get_user_chunk_ptr(APng));
  if ((AChunk->name[0] & 0x20) == 0) return 0;
  const bool damaged = std::exchange(self->FDamaged, false);
  if (damaged || !Kept(reinterpret_cast<const char*>(AChunk->name), png_get_color_type(APng, self->FInfo))) return 1;
  if (AChunk->size > ChunkBudget - self->FBytes) self->Refuse(APng, TRefusal::OverBudget);
  if (self->FChunks.size() == MaxChunks) self->Refuse(APng, TRefusal::TooMany);
  if (!self->Keep(*AChunk)) png_error(APng, "Out of memory");
  self->FBytes += AChunk->size;
  return 1;
}

// The reader words the message; libpng's is only a note.
void TChunkKeeper::Refuse(png_structp APng, TRefusal ARefusal) {
  FRefusal = ARefusal;
  png_error(APng, "the chunks are refused");
}

bool TChunkKeeper::Keep(const png_unknown_chunk& AChunk) noexcept {
  try {
    FChunks.push_back({std::string(reinterpret_cast<const char*>(AChunk.name), 4),
                       std::vector<uint8_t>(AChunk.data, AChunk.data + AChunk.size), PlaceOf(AChunk.location)});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// An ancillary chunk with a wrong CRC reaches Take next, to be dropped
// (tRNS, which libpng reads itself and would skip, is an error). A chunk
// over libpng's size limit, which libpng would skip, is over the budget.
bool TChunkKeeper::HarmlessWarning(png_structp APng, png_const_charp AMessage) noexcept {
  const std::string_view message(AMessage);
  const png_uint_32 chunk = png_get_io_chunk_type(APng);
  if (message.ends_with("CRC error") && Ancillary(chunk) && chunk != TypeTRNS) return FDamaged = true;
  if (message.ends_with("exceeds memory limits")) FRefusal = TRefusal::OverBudget;
  return false;
}
