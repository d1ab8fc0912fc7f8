#pragma once

#include <filesystem>

class TPngImage;

// Decodes one PNG file through libpng into an image of colour type 2 or 6.
// Every failure raises an Exception whose message names the file.
class TPngReader {
 public:
  explicit TPngReader(std::filesystem::path AFile);
  // AImage receives the whole result or, when reading fails, nothing.
  void Read(TPngImage& AImage);

 private:
  std::filesystem::path FFile;
};
