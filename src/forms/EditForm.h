#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

#include "forms/MapFileCommands.h"
#include "tileedit/PaintColours.h"
#include "tileedit/TileEdit.h"

class QLabel;
class TMapDocument;
class TUserSettings;
class TViewNavigator;
class TViewStatus;

namespace Ui {
class TPaintEditor;
}

// Modal results of the window's exec().
constexpr int mrOk = 1, mrCancel = 2;

// The paint editor window: the editor in a 512 x 512 scroll area, the
// tools, the foreground and background colours with their alpha (the colour
// dialog shows the alpha channel), the switches "Fill all" (Shift+G) and
// "Paint alpha" (P), two rows of swatches (the colours last used, the
// colours of the block), the alpha value and pen size fields, zoom and grid,
// undo and redo of the editor's edits. exec() gives
// mrOk after "Save&&Close" (Ctrl+Return) and mrCancel when the window is
// closed any other way (Escape among them); closed so with changes, it asks
// first whether to save them. Everything set here persists from
// one show to the next; the zoom and the history are the editor's and go
// with its map. The tool buttons have keys: B, F, E, I, A, Shift+A, L
// (line), U (rectangle) and Shift+U (filled rectangle). While a line or a
// rectangle is dragged, the status bar shows its size (ShapeStatus). The
// zoom keys are those of the main window's views: Ctrl++ and Ctrl+- (and
// Ctrl+wheel) step through the zoom levels, Ctrl+0 is 100 %, Ctrl+9 the
// largest level at which the block fits.
class TPaintEditor : public QDialog {
  Q_OBJECT

 public:
  explicit TPaintEditor(QWidget* AOwner = nullptr);
  ~TPaintEditor() override;

  // Whether to take over the changes of a window closed other than by
  // "Save&&Close": Save does as "Save&&Close", Cancel keeps the window open.
  using TAskSave = std::function<TMapFileCommands::TDiscardAnswer()>;

  const char* ClassName() const { return "TPaintEditor"; }

  // The question of closing with changes; at first a message box.
  void SetAskSave(TAskSave AAskSave) { FAskSave = std::move(AAskSave); }

  // The colours, the pen size, the switch "Paint alpha", the colours last
  // used and the grid switch, from and to the user's settings; a value the
  // settings lack stays as it is.
  void RestoreSettings(const TUserSettings& ASettings);
  void SaveSettings(TUserSettings& ASettings) const;

  // The block of whole tiles selected in ADocument's map (map pixels, from
  // its top-left tile; a last, partial tile left out) copied into the
  // editor, colour and alpha, with its tile size and a history of its own,
  // then edited as EditBlockOf says. A block less than a tile wide or high
  // raises before the editor changes.
  void EditSelectedBlock(TMapDocument& ADocument);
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
  void FillAllBoxClick();
  void PaintAlphaBoxClick();
  void AlphaEditChange();
  void PenSizeChange();
  void N251Click();
  void N501Click();
  void N1001Click();
  void N1501Click();
  void N2001Click();
  void N4001Click();
  void N8001Click();
  void Fit1Click();
  void ZoomInClick();
  void ZoomOutClick();
  void ShowGrid1Click();
  void Close1Click();
  void Undo1Click();
  void Redo1Click();

 protected:
  // Every way of closing but "Save&&Close" comes here: at once without
  // changes, else as the question's answer says.
  void reject() override;
  // Each show begins without the hint of the last, the block's colours shown.
  void showEvent(QShowEvent* AEvent) override;
  // The tool keys reach their buttons while a field has the focus.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // ABody under Guarded, its entry and exit traced under AName.
  template <class TBody>
  void Handle(const char* AName, TBody&& ABody);
  void SelectTool(const char* AName, TEditTool ATool);
  void Zoom(const char* AName, float AScale);
  // AColour shown in the panel and given to the editor, as the foreground
  // or the background; UseColour also puts it first among the swatches of
  // the colours last used.
  void ShowColour(bool AForeGround, TPaintColour AColour);
  void UseColour(bool AForeGround, TPaintColour AColour);
  void ShowBlockColours();
  // The keys of commands that no menu shows, as actions of the window:
  // zoom in and out, and close.
  void AddWindowKeys();
  void EditorColorChange();
  void EditorAlphaChange();
  void EditorUnseenPaint();
  void EditorShapeChange();
  // A stroke's segment failed: the plain box "WUMS", over the editor.
  void EditorSegmentFailure();

  std::unique_ptr<Ui::TPaintEditor> FUi;
  TViewStatus* FStatus = nullptr;  // owned by the window's status bar
  TViewNavigator* FNavigator = nullptr;  // owned by the editor, made with it
  QLabel* FShapeStatus = nullptr;  // owned by the window's status bar
  QColor FChosenColor = Qt::black;  // the colour dialog's last accepted choice
  TAskSave FAskSave;
};

extern TPaintEditor* PaintEditor;
