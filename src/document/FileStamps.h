#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>

// What each file that this instance opened or saved held then, to tell
// whether another program has written it since. The content is compared
// through a digest, not the modification time, whose steps may be coarser
// than two writes.
class TFileStamps {
 public:
  // What a file held when it was taken. fsUnrecorded: not known, so that
  // whatever the file holds now counts as a change.
  struct TStamp {
    enum TState : uint8_t { fsMissing, fsUnreadable, fsRead, fsUnrecorded } State = fsMissing;
    QByteArray Digest;  // of the content, when read
    friend bool operator==(const TStamp&, const TStamp&) = default;

    // One line of printable text, and back; a text that is no stamp reads
    // as fsUnrecorded.
    QByteArray Text() const;
    static TStamp FromText(const QByteArray& AText);
  };

  // The stamp of a file's bytes as they are read, in order, from the first
  // to the last.
  class TReading {
   public:
    void Add(const uint8_t* AData, size_t ASize) {
      FDigest.addData(QByteArrayView(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize)));
    }
    TStamp Stamp() const { return {TStamp::fsRead, FDigest.result()}; }

   private:
    QCryptographicHash FDigest{QCryptographicHash::Md5};
  };

  // What AFile holds now. Only a regular file is read: any other kind is
  // unreadable, without a byte read or a wait for a pipe's writer.
  static TStamp Take(const QString& AFile);

  // AFile held AStamp when this instance last read or wrote it.
  void Note(const QString& AFile, TStamp AStamp);
  // What was noted for AFile; fsUnrecorded when nothing was.
  TStamp Noted(const QString& AFile) const;
  // Whether AFile holds something else now than when it was noted. A file
  // never noted, or gone since, has not changed: writing it loses nothing.
  bool Changed(const QString& AFile) const;

 private:
  QHash<QString, TStamp> FNoted;  // by absolute file name
};
