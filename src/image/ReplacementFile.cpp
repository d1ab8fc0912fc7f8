#include "image/ReplacementFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>

#include "rtl/Errors.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TemporaryPrefix = ".brixel-", TemporarySuffix = ".tmp";
constexpr size_t TemporaryDigits = 16;

std::string TemporaryName() {
  std::random_device random;
  const uint64_t value = uint64_t{random()} << 32 | random();
  char digits[TemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%016" PRIx64, value);
  return std::string(TemporaryPrefix) + digits + std::string(TemporarySuffix);
}

bool IsTemporaryName(std::string_view AName) {
  if (AName.size() != TemporaryPrefix.size() + TemporaryDigits + TemporarySuffix.size() ||
      !AName.starts_with(TemporaryPrefix) || !AName.ends_with(TemporarySuffix))
    return false;
  const std::string_view digits = AName.substr(TemporaryPrefix.size(), TemporaryDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char ADigit) { return (ADigit >= '0' && ADigit <= '9') || (ADigit >= 'a' && ADigit <= 'f'); });
}

fs::path FolderOf(const fs::path& AFile) { return AFile.has_parent_path() ? AFile.parent_path() : fs::path("."); }

// Whether AFile still names the open file ADescriptor (not a link to it).
bool SameFile(int ADescriptor, const fs::path& AFile) {
  struct stat open {}, named {};
  return ::fstat(ADescriptor, &open) == 0 && ::lstat(AFile.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// A regular file that can be locked has lost its writer. Opened without
// following a link, and without waiting on a pipe.
void RemoveIfAbandoned(const fs::path& AFile) {
  const TFileDescriptor file(::open(AFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  // Locked, it is renamed or removed by no writer, so the name found still
  // naming it is this file's.
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && SameFile(file.Get(), AFile)) ::unlink(AFile.c_str());
}

}  // namespace

TReplacementFile::TReplacementFile(fs::path ATarget) : FTarget(std::move(ATarget)), FReplaced(Resolved()) {
  RemoveAbandoned(FolderOf(FReplaced));
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts && !FLock; ++attempt) CreateLocked();
  if (!FLock) Fail("no unused temporary name beside it");
  OpenStream();
}

// Removed while the lock is held, so the name is still this file's.
TReplacementFile::~TReplacementFile() {
  FFile.reset();
  if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
}

// Creates a file of a fresh temporary name and keeps it locked in FLock.
// Leaves FLock empty when the name is taken, or when a cleaner took the new
// file for abandoned before it was locked (the cleaner removes it).
void TReplacementFile::CreateLocked() {
  FTemporary = FolderOf(FReplaced) / TemporaryName();
  TFileDescriptor file(::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file) {
    if (errno != EEXIST) Fail(std::strerror(errno));
    return;
  }
  // On a file system without locks a cleaner cannot lock either, and so
  // removes nothing: the file is written unlocked.
  const bool locked = ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0;
  if (!locked && errno == EWOULDBLOCK) return;
  if (locked && !SameFile(file.Get(), FTemporary)) return;
  FLock = std::move(file);
}

// The stream has a descriptor of its own: closing it keeps the lock, which
// belongs to the open file that both share.
void TReplacementFile::OpenStream() {
  TFileDescriptor stream(::dup(FLock.Get()));
  if (stream) FFile.reset(::fdopen(stream.Get(), "wb"));
  if (!FFile) {
    const int error = errno;
    ::unlink(FTemporary.c_str());
    Fail(std::strerror(error));
  }
  stream.Release();
}

void TReplacementFile::Commit() {
  // On the disk before it takes the target's name: a crash right after the
  // rename must not leave an empty map where the old one was.
  if (std::fflush(FFile.get()) != 0 || ::fsync(fileno(FFile.get())) != 0) Fail(std::strerror(errno));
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
  SyncFolder();
  FLock.Reset();
}

// The rename is on the disk once the folder is. A folder that may be
// written but not read cannot be opened to flush; some file systems cannot
// flush a folder (EINVAL).
void TReplacementFile::SyncFolder() const {
  const TFileDescriptor folder(::open(FolderOf(FReplaced).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder || ::fsync(folder.Get()) == 0 || errno == EINVAL) return;
  const std::string reason = std::strerror(errno);
  Fail("its folder cannot be flushed to the disk: " + reason);
}

void TReplacementFile::RemoveAbandoned(const fs::path& AFolder) noexcept {
  std::error_code error;
  for (fs::directory_iterator entry(AFolder, error), end; !error && entry != end; entry.increment(error))
    if (IsTemporaryName(entry->path().filename().native())) RemoveIfAbandoned(entry->path());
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
