#pragma once

#include <QMainWindow>
#include <optional>

#include "ui_Main.h"

class QFileDialog;
class QTimer;
class TTileSetItem;
class TTileView;

// The main window: the tile map being composed (PreviewView) on the left,
// the tile set shown (SourceView) in the centre, the list of tile sets and
// the tools on the right. A timer repaints the views; no command does.
// Every handler runs under Guarded: an error ends it and goes to the error box.
class TForm1 : public QMainWindow, public Ui::TForm1 {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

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
  void SaveAs1Click();
  void About1Click();
  void EditActionExecute();

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void FormCreate();
  void FormClose();
  // One press of a zoom button: AView's scale plus AStep, shown in ALabel.
  static void Zoom(TTileView& AView, QLabel& ALabel, double AStep);
  // The file chosen in ADialog, which starts from it next time; none when cancelled.
  static std::optional<QString> Execute(QFileDialog& ADialog);
  // Whether to write AFile over the file of that name.
  bool ConfirmReplace(const QString& AFile);
  // The highlighted item of NameList, if any.
  TTileSetItem* SelectedTileSet() const;
};

// The whole run of the program: start-up, message loop and shutdown.
int BrixelMain(int argc, char* argv[]);

extern TForm1* Form1;
// The main window's views, made by FormCreate and released by FormClose.
extern TTileView* PreviewView;
extern TTileView* SourceView;
