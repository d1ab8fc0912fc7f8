#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "image/FileDescriptor.h"
#include "image/FileHandle.h"

// A new file written beside its target under a temporary name and put in the
// target's place only by Commit, so a failed save leaves an existing file as
// it was. Until committed, the temporary file is removed on destruction.
// A target that is a symbolic link (or a chain of them) stays one: the file
// it points to is the one replaced. Errors are Exceptions naming the target.
//
// The temporary name is short whatever the target's: ".brixel-", 16 hex
// digits, ".tmp". Its writer holds an advisory lock (flock) on it from its
// creation until it has been renamed or removed, so a file of that pattern
// that can be locked was left by a writer that died; each replacement
// removes those of its folder before it starts.
class TReplacementFile {
 public:
  explicit TReplacementFile(std::filesystem::path ATarget);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  std::FILE* Handle() const { return FFile.get(); }
  // Flushes the file to the disk, closes it, gives it the mode of the file it replaces (a new file
  // keeps the default mode of the process), renames it over the target and flushes the folder.
  void Commit();

  // Removes the temporary files in AFolder whose writers are gone, never
  // one being written nor any other file. What cannot be removed stays.
  static void RemoveAbandoned(const std::filesystem::path& AFolder) noexcept;

 private:
  void CreateLocked();
  void OpenStream();
  void SyncFolder() const;
  [[noreturn]] void Fail(const std::string& AReason) const;
  std::filesystem::path Resolved() const;

  std::filesystem::path FTarget;    // as the caller named it
  std::filesystem::path FReplaced;  // the file that the target is or links to
  std::filesystem::path FTemporary;
  TFileDescriptor FLock;  // holds the lock on the temporary file until after the rename
  TFileHandle FFile;      // a second descriptor of the same file
};
