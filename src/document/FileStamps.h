#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

// What each file that this instance opened or saved held then, to tell
// whether another program has written it since. The content is compared
// through a digest, not the modification time, whose steps may be coarser
// than two writes.
class TFileStamps {
 public:
  // What a file held when it was taken.
  struct TStamp {
    enum TState : uint8_t { fsMissing, fsUnreadable, fsRead } State = fsMissing;
    QByteArray Digest;  // of the content, when read
    friend bool operator==(const TStamp&, const TStamp&) = default;
  };

  // What AFile holds now. Taken before a file is read for the map, a
  // change made while it is read counts as one.
  static TStamp Take(const QString& AFile);

  // AFile held AStamp when this instance last read or wrote it.
  void Note(const QString& AFile, TStamp AStamp);
  // Whether AFile holds something else now than when it was noted. A file
  // never noted, or gone since, has not changed: writing it loses nothing.
  bool Changed(const QString& AFile) const;

 private:
  QHash<QString, TStamp> FNoted;  // by absolute file name
};
