#pragma once

#include <cstdio>
#include <filesystem>

#include "image/FileHandle.h"

// A new file written beside its target under a unique name and put in the
// target's place only by Commit, so a failed save leaves an existing file as
// it was. Until committed, the temporary file is removed on destruction.
// A target that is a symbolic link (or a chain of them) stays one: the file
// it points to is the one replaced. Errors are Exceptions naming the target.
class TReplacementFile {
 public:
  explicit TReplacementFile(std::filesystem::path ATarget);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  std::FILE* Handle() const { return FFile.get(); }
  // Flushes the file to the disk, closes it, gives it the mode of the file it replaces (a new file
  // keeps the default mode of the process) and renames it over the target.
  void Commit();

 private:
  [[noreturn]] void Fail(const std::string& AReason) const;
  std::filesystem::path Resolved() const;

  std::filesystem::path FTarget;    // as the caller named it
  std::filesystem::path FReplaced;  // the file that the target is or links to
  std::filesystem::path FTemporary;
  TFileHandle FFile;
};
