#pragma once

#include <QColor>
#include <QDialog>
#include <memory>

#include "tileedit/TileEdit.h"

class QLabel;
class TMapDocument;
class TUserSettings;
class TViewStatus;

namespace Ui {
class TPaintEditor;
}

// Modal results of the window's exec().
constexpr int mrOk = 1, mrCancel = 2;

// The paint editor window: the editor in a 512 x 512 scroll area, the
// tools, the foreground and background colours, the alpha value and pen size
// fields, zoom and grid, undo and redo of the editor's edits. exec() gives
// mrOk after "Save&&Close" (Ctrl+Return) and mrCancel when the window is
// closed any other way (Escape among them). Everything set here persists from
// one show to the next; the zoom and the history are the editor's and go
// with its map. The tool buttons have keys: B, F, E, I, A, Shift+A, L
// (line), U (rectangle) and Shift+U (filled rectangle). While a line or a
// rectangle is dragged, the status bar shows its size (ShapeStatus).
class TPaintEditor : public QDialog {
  Q_OBJECT

 public:
  explicit TPaintEditor(QWidget* AOwner = nullptr);
  ~TPaintEditor() override;

  const char* ClassName() const { return "TPaintEditor"; }

  // The colours and the pen size, from and to the user's settings; a value
  // the settings lack stays as it is.
  void RestoreSettings(const TUserSettings& ASettings);
  void SaveSettings(TUserSettings& ASettings) const;

  // exec() over the editor's map, the block ABlock (map pixels, as large as
  // the editor's map) of ADocument's map, which it takes back on mrOk
  // (TMapDocument::WriteBack). While the window is open, the editor's changes
  // are pending work of the document, so its recovery copy holds them.
  void EditBlockOf(TMapDocument& ADocument, const TRect& ABlock);

  TTileEdit* Editor = nullptr;  // owned through its parent, the scroll area; made by FormCreate

 public slots:
  void FormCreate();
  void FormDestroy();
  void PenToolClick();
  void FillToolClick();
  void EraseToolClick();
  void ColorPickToolClick();
  void AlphaPenToolClick();
  void AlphaPickToolClick();
  void LineToolClick();
  void RectToolClick();
  void FilledRectToolClick();
  void FGClick();
  void AlphaEditChange();
  void PenSizeChange();
  void N251Click();
  void N501Click();
  void N1001Click();
  void N1501Click();
  void N2001Click();
  void N4001Click();
  void N8001Click();
  void ShowGrid1Click();
  void Close1Click();
  void Undo1Click();
  void Redo1Click();

 protected:
  // Every way of closing but "Save&&Close" cancels.
  void reject() override;
  // Each show begins without the hint of the last.
  void showEvent(QShowEvent* AEvent) override;
  // The tool keys reach their buttons while a field has the focus.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // ABody under Guarded, its entry and exit traced under AName.
  template <class TBody>
  void Handle(const char* AName, TBody&& ABody);
  void SelectTool(const char* AName, TEditTool ATool);
  void Zoom(const char* AName, float AScale);
  void EditorColorChange();
  void EditorAlphaChange();
  void EditorUnseenPaint();
  void EditorShapeChange();
  // A stroke's segment failed: the plain box "WUMS", over the editor.
  void EditorSegmentFailure();

  std::unique_ptr<Ui::TPaintEditor> FUi;
  TViewStatus* FStatus = nullptr;  // owned by the window's status bar
  QLabel* FShapeStatus = nullptr;  // owned by the window's status bar
  QColor FChosenColor = Qt::black;  // the colour dialog's last accepted choice
};

extern TPaintEditor* PaintEditor;
