#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "forms/BrixelMain.h"
#include "forms/CommandLine.h"
#include "forms/MapFileCommands.h"
#include "image/Types.h"
#include "ui_Main.h"

class QFileDialog;
class QTimer;
class TAbout;
class TDesktopExchange;
class TMapDocument;
class TNewSettings;
class TOpenForm;
class TPaintEditor;
class TPngImage;
class TMapContainer;
class TTileGridSettings;
class TTileSetLibrary;
class TTileView;
class TViewNavigator;

// The main window: the tile map being composed (PreviewView) on the left,
// the tile set shown (SourceView) in the centre, the list of tile sets and
// the tools on the right. A timer repaints the views; no command does.
// Every handler runs under Guarded: an error ends it and goes to the error box.
//
// The Preview's map is a TMapDocument: every change of it goes through the
// document, whose history Undo and Redo walk. The window wires the views,
// the document, the tile sets and the clipboard to its menus, keys and
// dialogs, and keeps the timer; its caption follows the document's file
// name and modified state. The file commands and their questions are
// TMapFileCommands'; closing asks there before it discards a modified map.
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
  // The tile sets NameList shows, from FormCreate to FormClose.
  TTileSetLibrary& TileSets() { return *FTileSets; }
  // At start-up: offers the copy of an instance that died, and shows it in
  // the Preview when the answer is to restore it.
  void OfferRecovery();
  // The files named on the command line, once the window shows: the map
  // opened as Open does (asking first when the map is modified), then the
  // sheets loaded as Load does. A file that fails gets the error box.
  void OpenStartFiles(const QString& AMapFile, const std::vector<TSheetArgument>& ASheets);
  // What the user's settings keep of this window and the paint editor:
  // taken at start-up, kept again when this window closes.
  void RestoreSettings();
  void SaveSettings();

  QTimer* Timer1;
  QFileDialog* FileOpenDialog;  // shared by Load and Open
  QFileDialog* SaveDialog;
  QMenu* TileViewPopup;
  QLabel* ModeHint;  // in the status bar: how the exchange tool places blocks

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

 private:
  void FormCreate();
  void FormClose();
  // The standard keys of the menu items, the tools and the views' zoom.
  void SetKeys();
  // Caption and modified marker as the document stands.
  void ShowCaption();
  // The questions and dialogs the file commands ask, shown over this window.
  TMapFileCommands::TAsk FileQuestions();
  // Load without its file dialog: the sheet AFile joins the list, cut into
  // ACounts, or into the grid the count dialog asks for when none are given,
  // and is shown.
  void LoadTileSet(const QString& AFile, std::optional<TTileCounts> ACounts);
  // ModeHint as the exchange tool's placing stands.
  void ShowModeHint();
  // The tile-set library, NameList showing it.
  void MakeTileSets();
  // The clipboard's commands and the drops, on the views, the document and
  // the tile sets.
  void MakeDesktopExchange();
  void ShowTileSet(TMapContainer& ATileSet);
  // The file commands with Open Recent.
  void SetDesktopCommands();

  TTileView* FPreviewView = nullptr;  // owned through Qt, from FormCreate to FormClose
  TTileView* FSourceView = nullptr;   // likewise
  TViewNavigator* FPreviewNavigator = nullptr;  // owned by FPreviewView
  TViewNavigator* FSourceNavigator = nullptr;   // owned by FSourceView
  TWindows FWindows;
  std::unique_ptr<TMapDocument> FDocument;  // from FormCreate to FormClose
  std::unique_ptr<TTileSetLibrary> FTileSets;  // from FormCreate to FormClose; a row of NameList each
  std::unique_ptr<TTileGridSettings> FTileGridSettings;
  std::unique_ptr<TDesktopExchange> FExchange;  // from FormCreate to FormClose
  std::unique_ptr<TMapFileCommands> FFileCommands;  // on FDocument, from the constructor to FormClose
};

extern TForm1* Form1;
// The main window's views, made by FormCreate and released by FormClose.
extern TTileView* PreviewView;
extern TTileView* SourceView;
