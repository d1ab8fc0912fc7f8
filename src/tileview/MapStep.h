#pragma once

#include <QString>

#include "tileview/TileMapState.h"
#include "tileview/UndoStep.h"

class TTileView;

// A replacement of a view's whole map (New, Open): the step keeps the map
// not shown, with its tile size, counts, selection and file name, and
// exchanges it with the shown one on undo and on redo.
class TMapStep : public TUndoStep {
 public:
  // AReplaced is what AView showed before the change, AReplacedFile its
  // file; AFileName is the owner's name of the file of the shown map, which
  // the step exchanges too. AView and AFileName outlive the step.
  TMapStep(TTileView& AView, const QString& AText, TTileMapState AReplaced, QString& AFileName,
           const QString& AReplacedFile);

  size_t Bytes() const override;

 protected:
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }
  void Free() override;

 private:
  void Exchange();

  TTileView& FView;
  TTileMapState FOther;
  QString& FFileName;
  QString FOtherFile;
};
