#include "document/Recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "image/PngImage.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "rtl/ScopeExit.h"

namespace {

// The private chunk that carries the tile size, the counts, the file's
// stamp and the file name with the map, UTF-8:
// "<tile size> <count x> <count y> <stamp>\n<file name>". A copy written
// before copies kept the stamp has none.
const char* const InfoChunkName = "bxRc";

std::filesystem::path PathOf(const QString& AFile) { return std::filesystem::path(AFile.toStdU16String()); }

QString Quoted(const QString& AText) { return '"' + AText + '"'; }

TPngChunk InfoChunk(const TRecovery::TCopy& ACopy) {
  const TMapState& state = ACopy.State;
  const QByteArray text = QString("%1 %2 %3 %4\n%5")
                              .arg(state.TileSize)
                              .arg(state.TileCountX)
                              .arg(state.TileCountY)
                              .arg(QString::fromLatin1(ACopy.FileStamp.Text()), state.FileName)
                              .toUtf8();
  return TPngChunk{InfoChunkName, std::vector<uint8_t>(text.begin(), text.end()), TChunkPlace::AfterIDAT};
}

// The map's own chunks with this copy's info chunk in place of any other.
std::vector<TPngChunk> WithInfo(std::vector<TPngChunk> AChunks, TPngChunk AInfo) {
  std::erase_if(AChunks, [](const TPngChunk& AChunk) { return AChunk.Name == InfoChunkName; });
  AChunks.push_back(std::move(AInfo));
  return AChunks;
}

// Takes the info chunk out of ACopy's map's chunks into the other fields.
void TakeInfo(TRecovery::TCopy& ACopy) {
  TMapState& recovered = ACopy.State;
  std::vector<TPngChunk> chunks = recovered.Map->Chunks();
  const auto info =
      std::find_if(chunks.begin(), chunks.end(), [](const TPngChunk& AChunk) { return AChunk.Name == InfoChunkName; });
  if (info == chunks.end()) throw EDamagedFile("it holds no tile size");
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(info->Data.data()), static_cast<qsizetype>(info->Data.size()));
  const qsizetype lineEnd = text.indexOf('\n');
  const QStringList words = text.left(lineEnd).split(' ');
  const QStringList numbers = words.mid(0, 3);
  bool ok = lineEnd >= 0 && numbers.size() == 3;
  int32_t values[3] = {};
  // Whether the grid lies within the map is the restore's to judge: a map
  // narrower than its columns was kept with tiles of 0 pixels.
  for (int i = 0; ok && i < 3; ++i) values[i] = numbers[i].toInt(&ok);
  if (!ok) throw EDamagedFile("its tile size and counts are not valid");
  recovered.TileSize = values[0];
  recovered.TileCountX = values[1];
  recovered.TileCountY = values[2];
  recovered.Selection = TRect{0, 0, values[0], values[0]};
  recovered.FileName = text.mid(lineEnd + 1);
  if (words.size() > 3) ACopy.FileStamp = TFileStamps::TStamp::FromText(words.mid(3).join(' ').toLatin1());
  chunks.erase(info);
  recovered.Map->SetChunks(std::move(chunks));
}

TRecovery::TCopy ReadCopy(const QString& AFile) {
  TRecovery::TCopy recovered{TMapState{}};
  recovered.State.Map = std::make_unique<TPngImage>();
  recovered.State.Map->LoadFromFile(PathOf(AFile));
  TakeInfo(recovered);
  return recovered;
}

// What AError says, in words for a person.
std::string Reason(std::exception_ptr AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const std::bad_alloc&) {
    return "not enough memory";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown error";
  }
}

// Why ALock was not taken. QLockFile names only a kind of failure; the
// system's own reason is AErrno, errno as the failed call left it, when set.
std::string LockFailure(const QLockFile& ALock, int AErrno) {
  if (ALock.error() == QLockFile::LockFailedError) return "another program holds it";
  if (AErrno != 0) return std::strerror(AErrno);
  return ALock.error() == QLockFile::PermissionError ? "permission denied" : "the system gave no reason";
}

// The file set of an instance that died, locked while it is looked at.
struct TLeftCopy {
  QString Folder, Id;
  std::unique_ptr<QLockFile> Lock;
  QDateTime Time;

  QString File() const { return Folder + '/' + Id + ".png"; }
  // The copy, then the lock. The temporary file of an unfinished write has
  // a name of the writer's own, removed with every abandoned one at start-up.
  void Remove() {
    QFile::remove(File());
    Lock.reset();
  }
};

// The names before the extension of AFolder's copies and locks: this
// program's only, which are uuids. A copy counts without its lock, which a
// start that looked at it and left it has removed.
QStringList SetIds(const QString& AFolder) {
  QStringList ids;
  for (const QFileInfo& file : QDir(AFolder).entryInfoList({"*.png", "*.lock"}, QDir::Files)) {
    const QString id = file.completeBaseName();
    if (!QUuid::fromString(id).isNull() && !ids.contains(id)) ids.append(id);
  }
  return ids;
}

// ALeft's copy, or none when it cannot be read. Only a copy whose content
// proved damaged is removed, and only when AAskRemoval agrees; any other
// failure may pass (memory, file handles, access, the disk), so the copy
// stays for the next start and the error goes to HandleError.
std::optional<TRecovery::TCopy> ReadLeftCopy(TLeftCopy& ALeft, const TRecovery::TAskRemoval& AAskRemoval) {
  try {
    return ReadCopy(ALeft.File());
  } catch (const EDamagedFile& damage) {
    if (AAskRemoval(ALeft.File(), QString::fromStdString(damage.Message()))) ALeft.Remove();
  } catch (...) {
    HandleError(std::make_exception_ptr(
        Exception("The recovery copy " + Quoted(ALeft.File()).toStdString() +
                  " cannot be read now; it is kept and offered again at the next start: " +
                  Reason(std::current_exception()))));
  }
  return std::nullopt;
}

// The sets of instances that died, newest first; sets left without a copy
// are removed on the way.
std::vector<TLeftCopy> LeftCopies(const QString& AFolder) {
  std::vector<TLeftCopy> copies;
  for (const QString& id : SetIds(AFolder)) {
    TLeftCopy copy{AFolder, id, std::make_unique<QLockFile>(AFolder + '/' + id + ".lock"), {}};
    copy.Lock->setStaleLockTime(0);
    if (!copy.Lock->tryLock(0)) continue;  // a running instance's, or another start looks at it
    const QFileInfo file(copy.File());
    if (!file.exists()) {
      copy.Remove();
      continue;
    }
    copy.Time = file.lastModified();
    copies.push_back(std::move(copy));
  }
  std::sort(copies.begin(), copies.end(), [](const TLeftCopy& A, const TLeftCopy& B) { return A.Time > B.Time; });
  return copies;
}

}  // namespace

QString TRecovery::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/recovery";
}

TRecovery::TRecovery(TMapSource ASource, QString AFolder, std::chrono::milliseconds AInterval, TClock AClock)
    : FSource(std::move(ASource)),
      FFolder(std::move(AFolder)),
      FId(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      FInterval(AInterval),
      FClock(std::move(AClock)),
      FLastWrite(FClock()) {
  FTimer.setParent(this);
  FTimer.setObjectName("RecoveryTimer");
  FTimer.setInterval(FInterval);
  connect(&FTimer, &QTimer::timeout, this, &TRecovery::TimerTick);
}

TRecovery::~TRecovery() {
  if (FWriting.valid()) FWriting.wait();
  QFile::remove(CopyFile());
}

QString TRecovery::CopyFile() const { return FFolder + '/' + FId + ".png"; }

void TRecovery::MapChanged() {
  FModified = true;
  FChanged = true;
  if (!FTimer.isActive()) FTimer.start();
  if (FClock() - FLastWrite >= FInterval) Write();
}

void TRecovery::MapUnmodified() {
  FTimer.stop();
  FModified = false;
  FChanged = false;
  Collect();
  Release();
}

void TRecovery::WaitForWrite() {
  if (FWriting.valid()) FWriting.wait();
  Collect();
}

void TRecovery::SetInterval(std::chrono::milliseconds AInterval) {
  FInterval = AInterval;
  FTimer.setInterval(FInterval);
}

void TRecovery::SetClock(TClock AClock) {
  FClock = std::move(AClock);
  FLastWrite = FClock();
}

void TRecovery::TimerTick() {
  if (FChanged) Write();
}

void TRecovery::Write() {
  if (!Collect()) return;  // the next tick writes the change
  try {
    Claim();
    TCopy current = FSource();
    const uint64_t number = ++FWrites;
    FWriting = std::async(std::launch::async, [this, number, info = InfoChunk(current),
                                               copy = std::move(current.State.Map), file = PathOf(CopyFile())] {
      const rtl::TScopeExit notice([this, number] { Notify(number); });
      copy->SetChunks(WithInfo(copy->Chunks(), info));
      copy->SaveToFile(file);
    });
    FChanged = false;
    FLastWrite = FClock();
    FTimer.start();
  } catch (...) {
    Failed(std::current_exception());
  }
}

void TRecovery::Notify(uint64_t AWrite) {
  QMetaObject::invokeMethod(
      this, [this, AWrite] { Finished(AWrite); }, Qt::QueuedConnection);
}

void TRecovery::Finished(uint64_t AWrite) {
  // Its future is ready a moment after the notice is sent.
  if (AWrite != FWrites || !FWriting.valid()) return;
  FWriting.wait();
  Collect();
}

bool TRecovery::Collect() {
  if (!FWriting.valid()) return true;
  if (FWriting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  try {
    FWriting.get();
    FFailureShown = false;
  } catch (...) {
    Failed(std::current_exception());
  }
  // Written for a map that has been saved since.
  if (!FModified) Release();
  return true;
}

void TRecovery::Failed(std::exception_ptr AError) {
  FChanged = FModified;
  if (FFailureShown) return;
  FFailureShown = true;
  HandleError(AError);
}

void TRecovery::Release() {
  QFile::remove(CopyFile());
  if (!FWriting.valid()) FLock.reset();
}

void TRecovery::Claim() {
  if (FLock) return;
  std::error_code error;
  std::filesystem::create_directories(PathOf(FFolder), error);
  if (error)
    throw Exception("Cannot create the recovery folder " + Quoted(FFolder).toStdString() + ": " + error.message());
  auto lock = std::make_unique<QLockFile>(FFolder + '/' + FId + ".lock");
  lock->setStaleLockTime(0);
  errno = 0;
  if (!lock->tryLock(0)) {
    const int reason = errno;
    throw Exception("Cannot create the lock " + Quoted(lock->fileName()).toStdString() + " of the recovery copy: " +
                    LockFailure(*lock, reason));
  }
  FLock = std::move(lock);
}

std::optional<TRecovery::TCopy> TRecovery::OfferRestore(const TAsk& AAsk, const TAskRemoval& AAskRemoval) {
  for (TLeftCopy& left : LeftCopies(FFolder)) {
    std::optional<TCopy> recovered = ReadLeftCopy(left, AAskRemoval);
    if (!recovered) continue;
    if (AAsk(recovered->State, left.Time)) {
      // Not adopted, the copy stays to be offered again rather than be lost.
      if (Guarded([&] { Adopt(left.File()); }))
        left.Remove();
      else
        left.Lock.reset();
      return recovered;
    }
    left.Remove();
  }
  return std::nullopt;
}

void TRecovery::Adopt(const QString& AFile) {
  Claim();
  std::error_code error;
  std::filesystem::rename(PathOf(AFile), PathOf(CopyFile()), error);
  if (error)
    throw Exception("Cannot keep the recovery copy " + Quoted(AFile).toStdString() + " as " +
                    Quoted(CopyFile()).toStdString() + ": " + error.message());
  FModified = true;
  FChanged = false;
  FLastWrite = FClock();
  FTimer.start();
}
