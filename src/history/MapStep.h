#pragma once

#include <QString>

#include "history/MapHolder.h"
#include "history/TileMapState.h"
#include "history/UndoStep.h"

// A replacement of a whole map (New, Open): the step keeps the map not
// shown, with its tile size, counts, selection and file name, and exchanges
// it with the held one on undo and on redo.
class TMapStep : public TUndoStep {
 public:
  // AReplaced is what AHolder held before the change, AReplacedFile its
  // file; AFileName is the owner's name of the file of the held map, which
  // the step exchanges too. AHolder and AFileName outlive the step.
  TMapStep(TMapHolder& AHolder, const QString& AText, TTileMapState AReplaced, QString& AFileName,
           const QString& AReplacedFile);

  size_t Bytes() const override;

 protected:
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }
  void Free() override;

 private:
  void Exchange();

  TMapHolder& FHolder;
  TTileMapState FOther;
  QString& FFileName;
  QString FOtherFile;
};
