#include "image/ReplacementFile.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "rtl/Errors.h"

#ifdef _WIN32
#include <io.h>
#define fsync _commit
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

TReplacementFile::TReplacementFile(fs::path ATarget) : FTarget(std::move(ATarget)), FReplaced(Resolved()) {
  std::random_device random;
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts && !FFile; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    FTemporary = FReplaced;
    FTemporary += suffix;
    FFile.reset(std::fopen(FTemporary.c_str(), "wbx"));  // x: never one that exists
    if (!FFile && errno != EEXIST) Fail(std::strerror(errno));
  }
  if (!FFile) Fail("no unused temporary name beside it");
}

TReplacementFile::~TReplacementFile() {
  if (FTemporary.empty()) return;
  FFile.reset();
  std::error_code ignored;
  fs::remove(FTemporary, ignored);
}

void TReplacementFile::Commit() {
  // On the disk before it takes the target's name: a crash right after the
  // rename must not leave an empty map where the old one was.
  if (std::fflush(FFile.get()) != 0 || fsync(fileno(FFile.get())) != 0) Fail(std::strerror(errno));
  if (std::fclose(FFile.release()) != 0) Fail(std::strerror(errno));
  std::error_code error;
  const fs::file_status target = fs::status(FReplaced, error);
  if (fs::is_regular_file(target)) {
    fs::permissions(FTemporary, target.permissions(), error);
    if (error) Fail(error.message());
  }
  fs::rename(FTemporary, FReplaced, error);
  if (error) Fail(error.message());
  FTemporary.clear();
}

// Follows links one at a time, a relative one from its own folder; the
// file at the end need not exist yet (a dangling link is saved through).
fs::path TReplacementFile::Resolved() const {
  constexpr int MaxLinks = 40;  // as the system allows before ELOOP
  fs::path file = FTarget;
  std::error_code error;
  for (int links = 0; fs::is_symlink(fs::symlink_status(file, error)); ++links) {
    if (links == MaxLinks) Fail("too many levels of symbolic links");
    const fs::path next = fs::read_symlink(file, error);
    if (error) Fail(error.message());
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return file;
}

void TReplacementFile::Fail(const std::string& AReason) const {
  throw Exception("Cannot save " + Quoted(FTarget) + ": " + AReason);
}
