#pragma once

#include <cstdio>
#include <filesystem>

#include "image/FileHandle.h"

class Exception;
class TChunkKeeper;
class TPngImage;
class TPngStruct;

// Decodes one PNG file through libpng into an image of colour type 2 or 6.
//
// Every valid file is read: grey, grey with alpha and palette files, and
// files with a transparency chunk, become truecolour (with an alpha plane
// where the file has transparency) of 8 bits, or of 16 where the file has
// 16 (the planes keeping each sample's high byte; the image tells whether
// the low bytes held more). Samples are taken as stored, without gamma
// correction.
//
// The ancillary chunks whose meaning survives that conversion are kept, in
// their order, to be written again on save (see TChunkKeeper).
//
// Every failure raises an Exception whose message names the file.
class TPngReader {
 public:
  explicit TPngReader(std::filesystem::path AFile);
  // AImage receives the whole result or, when reading fails, nothing.
  void Read(TPngImage& AImage);

 private:
  void Decode(TPngImage& AImage);
  TFileHandle OpenPng() const;  // positioned after the signature
  Exception Failure(const TPngStruct& APng, const TChunkKeeper& AChunks, std::FILE* AFile) const;
  Exception NoMemory() const;

  std::filesystem::path FFile;
};
