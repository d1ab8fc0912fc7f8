#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

class TPngImage;

// Encodes an image as a PNG file through libpng and puts it in place of
// AFile only when it is complete. Every failure raises an Exception whose
// message names the file, and leaves any existing file as it was.
//
// The file has the image's colour type (2 or 6) and bit depth (8 or 16; a
// 16-bit sample is the plane's byte v as v × 257): signature, IHDR, the
// image's chunks at their places, IDAT chunks of at most MaxIdatSize bytes
// compressed at level 7, each row filtered with None or Sub, no interlace,
// IEND.
class TPngWriter {
 public:
  static constexpr size_t MaxIdatSize = 65535;
  static constexpr int CompressionLevel = 7;

  // True for a chunk name the writer writes: four ASCII letters, the first
  // lower case (ancillary), the third upper case (reserved bit clear).
  static bool Writes(const std::string& AChunkName);

  explicit TPngWriter(std::filesystem::path AFile);
  void Write(const TPngImage& AImage);

 private:
  void CheckWritable(const TPngImage& AImage) const;
  void Encode(const TPngImage& AImage, std::FILE* AFile) const;

  std::filesystem::path FFile;
};
