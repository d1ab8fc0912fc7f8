#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "document/FileStamps.h"
#include "history/MapState.h"

class QDateTime;
class QLockFile;

// Keeps a copy of the modified map on disk, so that a crash costs at most
// the last minute's work. The copy is written when the map has changed
// since the last one, by a timer every interval and at the first change
// after an interval without writes; the GUI thread only copies the planes,
// a worker thread compresses and writes. Each running instance owns its own
// file set (<id>.png and the QLockFile <id>.lock) in the folder, made at its
// first write. A copy whose lock is stale or missing was left by an
// instance that died, and stays until a start restores it or the user
// discards it, or agrees to remove it as damaged.
//
// Write failures go to HandleError, once until a write succeeds again. The
// timer is the child "RecoveryTimer".
class TRecovery : public QObject {
  Q_OBJECT

 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  // What a copy keeps: the map, but for its selection, and what its file
  // held when the instance that wrote the copy last read or wrote it.
  struct TCopy {
    TCopy(TMapState AState, TFileStamps::TStamp AFileStamp = {TFileStamps::TStamp::fsUnrecorded, {}})
        : State(std::move(AState)), FileStamp(std::move(AFileStamp)) {}
    TMapState State;
    TFileStamps::TStamp FileStamp;
  };
  // A copy of the map as it is now.
  using TMapSource = std::function<TCopy()>;
  // Whether to restore AMap, a copy written at ATime.
  using TAsk = std::function<bool(const TMapState& AMap, const QDateTime& ATime)>;
  // Whether to remove the copy AFile, whose content is damaged as AReason
  // tells.
  using TAskRemoval = std::function<bool(const QString& AFile, const QString& AReason)>;

  // The data folder's "recovery" subfolder.
  static QString DefaultFolder();

  explicit TRecovery(TMapSource ASource, QString AFolder = DefaultFolder(),
                     std::chrono::milliseconds AInterval = std::chrono::minutes(1),
                     TClock AClock = std::chrono::steady_clock::now);
  // Waits for a write in progress and removes this instance's copy.
  ~TRecovery() override;

  // The map has changed and differs from its file.
  void MapChanged();
  // The map is as its file holds it again (saved, undone to the saved
  // state, replaced by New or Open): the copy is removed, without waiting
  // for a write in progress (its file goes when it ends).
  void MapUnmodified();
  // Returns once no write is in progress.
  void WaitForWrite();
  // How often the copy is written while the map is modified.
  void SetInterval(std::chrono::milliseconds AInterval);
  // Times come from AClock from now on; the last write counts as made now.
  void SetClock(TClock AClock);

  // Asks, for each copy left by an instance that died (newest first),
  // whether to restore it, until one is restored; a discarded copy is
  // removed. A copy whose content is damaged is removed when AAskRemoval
  // agrees; one that cannot be read for a reason that may pass (memory, file
  // handles, access, the disk) stays, its error going to HandleError. The
  // copies kept or not asked about are offered at the next start. The
  // restored copy becomes this instance's copy, so it is kept until the map
  // is saved or the program ends normally. A restored map has its first tile
  // selected; a copy written before copies kept their file's stamp has it
  // unrecorded.
  std::optional<TCopy> OfferRestore(const TAsk& AAsk, const TAskRemoval& AAskRemoval);

  // This instance's copy: <folder>/<id>.png.
  QString CopyFile() const;

 private:
  void TimerTick();
  void Write();
  // Takes the outcome of a finished write; false while one runs.
  bool Collect();
  // From the worker, as write number AWrite ends: Finished follows on the
  // GUI thread.
  void Notify(uint64_t AWrite);
  void Finished(uint64_t AWrite);
  // Shown once until a write succeeds again; the change is written later.
  void Failed(std::exception_ptr AError);
  // Removes the copy and, unless a write is still running, the lock.
  void Release();
  // Makes the restored copy of a dead instance this instance's copy.
  void Adopt(const QString& AFile);
  // Creates the folder and this instance's lock, at the first use.
  void Claim();

  TMapSource FSource;
  QString FFolder;
  QString FId;
  std::chrono::milliseconds FInterval;
  TClock FClock;
  QTimer FTimer;
  std::unique_ptr<QLockFile> FLock;
  std::chrono::steady_clock::time_point FLastWrite;
  bool FModified = false;
  bool FChanged = false;       // changes not yet in a copy
  bool FFailureShown = false;  // since the last write that succeeded
  std::future<void> FWriting;  // the write in progress, if valid
  uint64_t FWrites = 0;        // how many have been started
};
