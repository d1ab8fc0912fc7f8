#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "forms/CommandLine.h"
#include "forms/FileStamps.h"
#include "image/Types.h"
#include "ui_Main.h"

class QFileDialog;
class QTimer;
class QUndoStack;
class TPngImage;
class TTileSetItem;
class TTileView;
class TRecovery;
class TUndoHistory;

// The main window: the tile map being composed (PreviewView) on the left,
// the tile set shown (SourceView) in the centre, the list of tile sets and
// the tools on the right. A timer repaints the views; no command does.
// Every handler runs under Guarded: an error ends it and goes to the error box.
//
// Every change of the Preview's map goes through the undo history: an
// exchange and the edited block written back keep the written rectangle
// before and after, New and Open the map they replace. The map is modified
// while the history is away from its clean state, which New, Open and a
// save set; closing, New and Open ask before they discard a modified map.
class TForm1 : public QMainWindow, public Ui::TForm1 {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

  QUndoStack& UndoStack();
  TUndoHistory& History() { return *FHistory; }
  // The copy of the modified map kept against a crash; it offers, at
  // start-up, a copy left by an instance that died.
  TRecovery& Recovery() { return *FRecovery; }
  // At start-up: offers the copy of an instance that died, and shows it in
  // the Preview when the answer is to restore it.
  void OfferRecovery();
  // The file the Preview's map was opened from or saved to; empty for none.
  QString MapFileName() const { return FFileName; }
  // Shows AMap in the Preview as a modified map of file AFileName (empty for
  // none), with an empty history that cannot go back to a clean state.
  void RestoreRecoveredMap(std::unique_ptr<TPngImage> AMap, int32_t ATileSize, int32_t ACountX, int32_t ACountY,
                           const QString& AFileName);
  // The files named on the command line, once the window shows: the map
  // opened as Open does (asking first when the map is modified), then the
  // sheets loaded as Load does. A file that fails gets the error box.
  void OpenStartFiles(const QString& AMapFile, const std::vector<TSheetArgument>& ASheets);

  QTimer* Timer1;
  QFileDialog* FileOpenDialog;  // shared by Load and Open
  QFileDialog* SaveDialog;
  QMenu* TileViewPopup;

 private slots:
  void Timer1Timer();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void PreviewShowGridClick();
  void SourceShowGridClick();
  void SelectToolClick();
  void ExchangeToolClick();
  void NameListDblClick();
  void btnLoadClick();
  void btnRemoveClick();
  void PreviewClick();
  void New1Click();
  void Open1Click();
  void Save1Click();
  void SaveAs1Click();
  void Undo1Click();
  void Redo1Click();
  void About1Click();
  void Shortcuts1Click();
  void EditActionExecute();

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  // Ctrl and the wheel over a view zoom it; a press on the Preview notes
  // the selection it replaces.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void FormCreate();
  void FormClose();
  // One press of a zoom button: AView's scale plus AStep, shown in ALabel.
  static void Zoom(TTileView& AView, QLabel& ALabel, double AStep);
  // The standard keys of the menu items, the tools and the views' zoom.
  void SetKeys();
  // Ctrl++ and Ctrl+- while AView has the focus press AIn and AOut; AWhat
  // names the view in their texts.
  void AddZoomKeys(TTileView& AView, const QString& AWhat, QAbstractButton& AIn, QAbstractButton& AOut);
  // The Preview's selected block := ASource's, through CopySelectedTile;
  // the history keeps what it wrote as the step AText, which brings back
  // ASelection.
  void CopyIntoPreview(TTileView& ASource, const QString& AText, const TRect& ASelection);
  // AReplace gives the Preview a new map, of the file AFileName; the
  // history keeps the map it replaced as the step AText, and the new map
  // counts as unmodified.
  void ReplacePreviewMap(const QString& AText, const QString& AFileName, const std::function<void()>& AReplace);
  // Whether the map may be discarded: true when it is not modified, or when
  // the user discards it or saves it. A failing save raises.
  bool MayDiscard();
  // Save: to the current file, through SaveMapAs when there is none, after
  // a question when another program has written the file since this
  // instance read or wrote it. False when the user cancelled.
  bool SaveMap();
  // The question when FFileName was changed on disk: replace it, save the
  // map as another file, or cancel.
  bool SaveOverChangedFile();
  bool SaveMapAs();
  void SaveMapTo(const QString& AFile);
  // Caption, modified marker and the Undo and Redo items as the history stands.
  void HistoryChanged();
  // The file chosen in ADialog, which starts from it next time; none when cancelled.
  static std::optional<QString> Execute(QFileDialog& ADialog);
  // Whether to write AFile over the file of that name.
  bool ConfirmReplace(const QString& AFile);
  // Open without its question and file dialog: AFile becomes the map.
  void OpenMapFile(const QString& AFile);
  // Load without its file dialog: the sheet AFile joins the list, cut into
  // ACounts, or into the counts the count dialog asks for when none are given.
  void LoadTileSet(const QString& AFile, std::optional<TTileCounts> ACounts);
  // The highlighted item of NameList, if any.
  TTileSetItem* SelectedTileSet() const;

  TUndoHistory* FHistory;
  std::unique_ptr<TRecovery> FRecovery;  // from FormCreate to FormClose
  QString FFileName;
  TFileStamps FFileStamps;  // of the files opened and saved
  TRect FSelectionBeforeClick;  // the Preview's, before its latest press
};

// The whole run of the program: start-up, message loop and shutdown.
int BrixelMain(int argc, char* argv[]);

extern TForm1* Form1;
// The main window's views, made by FormCreate and released by FormClose.
extern TTileView* PreviewView;
extern TTileView* SourceView;
