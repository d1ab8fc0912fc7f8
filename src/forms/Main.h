#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "forms/CommandLine.h"
#include "image/Types.h"
#include "ui_Main.h"

class QFileDialog;
class QTimer;
class TAbout;
class TMapDocument;
class TNewSettings;
class TOpenForm;
class TPaintEditor;
class TTileGridSettings;
class TTileSetItem;
class TTileView;

// The main window: the tile map being composed (PreviewView) on the left,
// the tile set shown (SourceView) in the centre, the list of tile sets and
// the tools on the right. A timer repaints the views; no command does.
// Every handler runs under Guarded: an error ends it and goes to the error box.
//
// The Preview's map is a TMapDocument: every change of it goes through the
// document, whose history Undo and Redo walk. The window keeps the dialogs,
// the questions, the keys and the timer; its caption follows the document's
// file name and modified state. Closing, New and Open ask before they
// discard a modified map.
class TForm1 : public QMainWindow, public Ui::TForm1 {
  Q_OBJECT

 public:
  // The windows the commands open, made after this one.
  struct TWindows {
    TNewSettings* NewSettings = nullptr;
    TAbout* About = nullptr;
    TOpenForm* OpenForm = nullptr;
    TPaintEditor* PaintEditor = nullptr;
  };

  TForm1();
  ~TForm1() override;

  void SetWindows(const TWindows& AWindows) { FWindows = AWindows; }
  // The Preview's map, from FormCreate to FormClose.
  TMapDocument& Document() { return *FDocument; }
  // At start-up: offers the copy of an instance that died, and shows it in
  // the Preview when the answer is to restore it.
  void OfferRecovery();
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
  // The Preview's press, drag and release: a stroke of the exchange tool.
  void PreviewMouseDown(Qt::KeyboardModifiers AModifiers);
  void PreviewMouseMove(TPoint AMapPoint);
  void PreviewMouseUp(bool AOverView);
  void KeepSizeToolClick();
  void TileGrid1Click();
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
  // Whether the map may be discarded: true when it is not modified, or when
  // the user discards it or saves it. A failing save raises.
  bool MayDiscard();
  // Save: to the current file, through SaveMapAs when there is none, after
  // a question when another program has written the file since this
  // instance read or wrote it. False when the user cancelled.
  bool SaveMap();
  // The question when the map's file was changed on disk: replace it, save
  // the map as another file, or cancel.
  bool SaveOverChangedFile();
  bool SaveMapAs();
  // Caption and modified marker as the document stands.
  void ShowCaption();
  // The file chosen in ADialog, which starts from it next time; none when cancelled.
  static std::optional<QString> Execute(QFileDialog& ADialog);
  // Whether to write AFile over the file of that name.
  bool ConfirmReplace(const QString& AFile);
  // Open without its question and file dialog: AFile becomes the map.
  void OpenMapFile(const QString& AFile);
  // Load without its file dialog: the sheet AFile joins the list, cut into
  // ACounts, or into the counts the count dialog asks for when none are given.
  void LoadTileSet(const QString& AFile, std::optional<TTileCounts> ACounts);
  // ModeHint as the exchange tool's placing stands.
  void ShowModeHint();
  // The highlighted item of NameList, if any.
  TTileSetItem* SelectedTileSet() const;

  TTileView* FPreviewView = nullptr;  // owned through Qt, from FormCreate to FormClose
  TTileView* FSourceView = nullptr;   // likewise
  TWindows FWindows;
  std::unique_ptr<TMapDocument> FDocument;  // from FormCreate to FormClose
  TRect FSelectionBeforeClick;  // the Preview's, before its latest press
  std::unique_ptr<TTileGridSettings> FTileGridSettings;
};

// The whole run of the program: start-up, message loop and shutdown.
int BrixelMain(int argc, char* argv[]);

extern TForm1* Form1;
// The main window's views, made by FormCreate and released by FormClose.
extern TTileView* PreviewView;
extern TTileView* SourceView;
