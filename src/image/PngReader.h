#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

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
// Only a regular file is opened: a folder, a device or a pipe is refused
// without a byte read, and without waiting for a pipe's writer.
//
// Every failure raises an Exception whose message names the file; an
// EDamagedFile when the file's content is at fault.
class TPngReader {
 public:
  // Is given each byte of the file once, in order: what the decoder reads,
  // then, once the image has been read, the rest of the file. Called inside
  // libpng, it must not raise.
  using TByteSink = std::function<void(const uint8_t* AData, size_t ASize)>;

  explicit TPngReader(std::filesystem::path AFile);
  // AImage receives the whole result or, when reading fails, nothing.
  void Read(TPngImage& AImage, const TByteSink& ASink = {});

 private:
  void Decode(TPngImage& AImage, const TByteSink& ASink);
  TFileHandle OpenPng(const TByteSink& ASink) const;  // positioned after the signature
  void ReadRest(std::FILE* AFile, const TByteSink& ASink) const;
  [[noreturn]] void Fail(const TPngStruct& APng, const TChunkKeeper& AChunks, std::FILE* AFile) const;
  Exception NoMemory() const;

  std::filesystem::path FFile;
};
