/*
 * Reduces a file to a state and an MD5 digest, and compares that with what was noted earlier under
 * its absolute name. Take reads the disk, Note and Noted touch only the table, and Changed joins
 * the two. Text and FromText carry a stamp through one line of text.
 */
#include "document/FileStamps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <vector>

#include "image/FileDescriptor.h"

namespace {

QString Key(const QString& AFile) { return QFileInfo(AFile).absoluteFilePath(); }

// Indexed by TState, so the order must follow the enum's; FromText matches the same words, so
// renaming one turns stamps already written into fsUnrecorded.
const char* const StateNames[] = {"missing", "unreadable", "read", "unrecorded"};

}  // namespace

QByteArray TFileStamps::TStamp::Text() const {
  QByteArray text = StateNames[State];
  if (State == fsRead) text += ' ' + Digest.toHex();
  return text;
}

TFileStamps::TStamp TFileStamps::TStamp::FromText(const QByteArray& AText) {
  const QList<QByteArray> words = AText.split(' ');
  // An MD5 digest is 16 bytes, hence 32 hex digits; another length ends as fsUnrecorded.
  if (words.size() == 2 && words[0] == StateNames[fsRead] && words[1].size() == 32)
    return {fsRead, QByteArray::fromHex(words[1])};
  if (words.size() == 1 && words[0] == StateNames[fsMissing]) return {fsMissing, {}};
  if (words.size() == 1 && words[0] == StateNames[fsUnreadable]) return {fsUnreadable, {}};
  return {fsUnrecorded, {}};
}

// Opened without waiting, so that a pipe is not waited on.
TFileStamps::TStamp TFileStamps::Take(const QString& AFile) {
  const QByteArray name = QFile::encodeName(AFile);
  const TFileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file) return {errno == ENOENT || errno == ENOTDIR ? TStamp::fsMissing : TStamp::fsUnreadable, {}};
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return {TStamp::fsUnreadable, {}};
  TReading reading;
  std::vector<uint8_t> buffer(size_t{64} << 10);
  for (;;) {
    const ssize_t read = ::read(file.Get(), buffer.data(), buffer.size());
    if (read == 0) return reading.Stamp();
    // An interrupted read (EINTR) is tried again; another error discards the partial digest.
    if (read < 0 && errno != EINTR) return {TStamp::fsUnreadable, {}};
    if (read > 0) reading.Add(buffer.data(), static_cast<size_t>(read));
  }
}

void TFileStamps::Note(const QString& AFile, TStamp AStamp) { FNoted.insert(Key(AFile), std::move(AStamp)); }

TFileStamps::TStamp TFileStamps::Noted(const QString& AFile) const {
  return FNoted.value(Key(AFile), TStamp{TStamp::fsUnrecorded, {}});
}

bool TFileStamps::Changed(const QString& AFile) const {
  const auto noted = FNoted.constFind(Key(AFile));
  if (noted == FNoted.constEnd()) return false;
  const TStamp now = Take(AFile);
  // Take never yields fsUnrecorded, so a file noted as that differs whenever it exists.
  return now.State != TStamp::fsMissing && now != *noted;
}
