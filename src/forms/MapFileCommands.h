#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "forms/UserSettings.h"

class TMapDocument;
class TRecentMaps;

// The file commands of the map document: New, Open, Save, Save As, Open
// Recent and a map opened from elsewhere (the command line, a drop), with
// the questions they ask. Every question and dialog is a function given at
// construction, so that the rules run without a window; the window gives
// the message boxes and dialogs. A command that fails raises, after the
// questions answered so far; a cancelled one changes nothing.
//
// The recent maps follow the document: each file it opens or saves goes
// first in the list.
class TMapFileCommands : public QObject {
  Q_OBJECT

 public:
  enum class TDiscardAnswer { Save, Discard, Cancel };
  enum class TChangedAnswer { Replace, SaveAs, Cancel };

  struct TAsk {
    // Whether to save the modified map of AFile (empty for a new map)
    // before it is discarded.
    std::function<TDiscardAnswer(const QString& AFile)> Discard;
    // What to do with AFile, the map's, which another program has written
    // since this document read or wrote it.
    std::function<TChangedAnswer(const QString& AFile)> ChangedOnDisk;
    // Whether to write over AFile, which exists.
    std::function<bool(const QString& AFile)> ConfirmReplace;
    // The file to open, or to save the map as; none when cancelled. The
    // dialog that gives a file to save has asked already before it gave an
    // existing one.
    std::function<std::optional<QString>()> ChooseOpenFile;
    std::function<std::optional<QString>()> ChooseSaveFile;
    // The tile size and counts of a new map; none when cancelled.
    std::function<std::optional<TUserSettings::TNewMapSize>()> NewMapSize;
    // AFile, chosen from the recent maps, is gone and has left the list.
    std::function<void(const QString& AFile)> TellMissing;
    // AFile, just opened, had 16 bits per sample, whose finer steps are lost.
    std::function<void(const QString& AFile)> TellLostPrecision;
  };

  // ADocument and ARecentMaps outlive this object.
  TMapFileCommands(TMapDocument& ADocument, TRecentMaps& ARecentMaps, TAsk AAsk);

  // A blank map of the size asked for, which later news offer again.
  void New();
  void Open();
  // AFile opened as Open opens a file chosen: a map named on the command
  // line or dropped.
  void OpenFile(const QString& AFile);
  // A map of the recent list: one that is gone leaves the list with a word
  // why; one that is there opens as Open does.
  void OpenRecent(const QString& AFile);
  // Save: to the map's file, through SaveAs when there is none, after a
  // question when another program has written the file. False when the
  // user cancelled.
  bool Save();
  // The map written to the file chosen, ".png" added to a name without it;
  // a name that only that addition makes existing is asked about, and "No"
  // goes back to the dialog. False when the user cancelled.
  bool SaveAs();
  // Whether the map may be discarded: true when it is not modified, or when
  // the user discards it or saves it.
  bool MayDiscard();

 private:
  // The question of a file changed on disk, and what its answer does.
  bool SaveOverChangedFile();
  void OpenMap(const QString& AFile);

  TMapDocument& FDocument;
  TRecentMaps& FRecentMaps;
  TAsk FAsk;
};
