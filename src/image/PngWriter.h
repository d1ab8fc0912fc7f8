#pragma once

#include <filesystem>

class TPngImage;

// Encodes an image as a PNG file through libpng and puts it in place of
// AFile only when it is complete. Every failure raises an Exception whose
// message names the file, and leaves any existing file as it was.
class TPngWriter {
 public:
  explicit TPngWriter(std::filesystem::path AFile);
  void Write(const TPngImage& AImage);

 private:
  std::filesystem::path FFile;
};
