#include "forms/Main.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QStatusBar>
#include <memory>
#include <tuple>

#include "document/MapDocument.h"
#include "forms/AboutForm.h"
#include "forms/DesktopExchange.h"
#include "forms/Application.h"
#include "forms/ApplicationForms.h"
#include "forms/EditForm.h"
#include "forms/FileDialogs.h"
#include "forms/GridSettings.h"
#include "forms/HistoryActions.h"
#include "forms/MapFileCommands.h"
#include "forms/MapFileQuestions.h"
#include "forms/NSettings.h"
#include "forms/OpenSettings.h"
#include "forms/PrecisionNotice.h"
#include "forms/RecentMaps.h"
#include "forms/RestoreQuestion.h"
#include "forms/ShortcutsForm.h"
#include "forms/StandardKeys.h"
#include "forms/TileSetList.h"
#include "forms/UserSettings.h"
#include "forms/ViewStatus.h"
#include "forms/ZoomControls.h"
#include "image/PngImage.h"
#include "rtl/ErrorHandler.h"
#include "rtl/ScopeExit.h"
#include "tileset/TileSetLibrary.h"
#include "tileview/MapContainer.h"
#include "tileview/TileView.h"
#include "tileview/ViewNavigator.h"

TForm1* Form1 = nullptr;
TTileView* PreviewView = nullptr;
TTileView* SourceView = nullptr;

namespace {

// A view named AName in AScrollBox, 512 x 512 until its first map sizes
// it; the scroll box steps 16 pixels a click.
TTileView* MakeView(QWidget* AOwner, const char* AName, QScrollArea& AScrollBox) {
  auto* view = new TTileView(AOwner);
  view->setObjectName(AName);
  view->setGeometry(0, 0, 512, 512);
  AScrollBox.setWidget(view);
  AScrollBox.horizontalScrollBar()->setSingleStep(16);
  AScrollBox.verticalScrollBar()->setSingleStep(16);
  return view;
}

}  // namespace

TForm1::TForm1() {
  Q_INIT_RESOURCE(Icons);
  setupUi(this);
  setWindowIcon(QIcon(":/icons/Brixel.png"));
  // The client area of the design between the menu and the status bar: the
  // window's minimum height keeps it.
  resize(959, menuBar()->sizeHint().height() + 442 + TViewStatus::Height);
  setMinimumHeight(height());
  ViewSplitter->setSizes({377, 351});
  ToolSplitter->setSizes({731, 225});
  for (QAction* tool : {SelectTool, ExchangeTool, KeepSizeTool}) ToolBar1->widgetForAction(tool)->setFixedSize(39, 38);
  move(screen()->availableGeometry().center() - rect().center());

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(250);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  FileOpenDialog = MakeFileDialog(this, "FileOpenDialog", "Open", QFileDialog::AcceptOpen);
  SaveDialog = MakeFileDialog(this, "SaveDialog", "Save As", QFileDialog::AcceptSave);
  // The dialog asks before it gives the name of an existing file, and a
  // "No" keeps it open; a name without a suffix gets ".png" before it asks.
  SaveDialog->setDefaultSuffix("png");
  TileViewPopup = new QMenu(this);
  TileViewPopup->setObjectName("TileViewPopup");
  TileViewPopup->addAction(Edit1);

  FTileGridSettings = std::make_unique<TTileGridSettings>();
  FTileGridSettings->SetMainForm(this);

  FormCreate();
  SetKeys();
  SetDesktopCommands();
  ShowCaption();
  ShowModeHint();
}

void TForm1::SetKeys() {
  New1->setShortcuts(StandardKeys(QKeySequence::New));
  Open1->setShortcuts(StandardKeys(QKeySequence::Open));
  Save1->setShortcuts(StandardKeys(QKeySequence::Save));
  SaveAs1->setShortcuts(StandardKeys(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}));
  Quit1->setShortcuts(StandardKeys(QKeySequence::Quit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}));
  SelectTool->setShortcut(Qt::Key_S);
  ExchangeTool->setShortcut(Qt::Key_X);
  KeepSizeTool->setShortcut(Qt::Key_K);
  AddZoomKeys(*FPreviewView, *FPreviewNavigator, "map");
  AddZoomKeys(*FSourceView, *FSourceNavigator, "tile set");
}

void TForm1::ShowCaption() {
  const QString& file = FDocument->FileName();
  setWindowTitle(file.isEmpty() ? QString("[*]Brixel") : QFileInfo(file).fileName() + "[*] - Brixel");
  setWindowModified(FDocument->Modified());
}

TForm1::~TForm1() {
  PreviewView = nullptr;
  SourceView = nullptr;
}

// The views are published in the globals as well, for as long as they live.
// The Preview shows the document's map and selects in it through the
// document, which so knows the selection an exchange's undo brings back.
void TForm1::FormCreate() {
  FDocument = std::make_unique<TMapDocument>();
  FPreviewView = PreviewView = MakeView(this, "PreviewView", *PreviewScrollBox);
  FPreviewView->SetModel(FDocument->Map());
  FPreviewView->SetAllowMultiSelect(SelectTool->isChecked());
  FPreviewView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FPreviewView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APosition) { TileViewPopup->popup(FPreviewView->mapToGlobal(APosition)); });
  FPreviewView->NewTileMap(16, 16, 16);
  FSourceView = SourceView = MakeView(this, "SourceView", *SourceScrollBox);
  FSourceView->NewTileMap(16, 16, 16);
  FSourceView->SetAllowMultiSelect(true);
  connect(FPreviewView, &TTileView::OnPress, this, &TForm1::PreviewMouseDown);
  connect(FPreviewView, &TTileView::OnDrag, this, &TForm1::PreviewMouseMove);
  connect(FPreviewView, &TTileView::OnRelease, this, &TForm1::PreviewMouseUp);
  connect(FPreviewView, &TTileView::SelectionRequested, this,
          [this](TRect ASelection) { Guarded([&] { FDocument->Select(ASelection); }); });
  auto* status = new TViewStatus(*statusBar());
  ModeHint = new QLabel(statusBar());
  ModeHint->setObjectName("ModeHint");
  statusBar()->addPermanentWidget(ModeHint);
  for (auto [view, scrollBox, navigator, label] :
       {std::tuple{FPreviewView, PreviewScrollBox, &FPreviewNavigator, PrevScale},
        std::tuple{FSourceView, SourceScrollBox, &FSourceNavigator, SourceScale}}) {
    *navigator = new TViewNavigator(*view, *scrollBox);
    status->Watch(*view, **navigator);
    ShowScaleIn(*label, *view);
  }
  BindHistoryActions(FDocument->History(), *Undo1, *Redo1);
  connect(FDocument.get(), &TMapDocument::FileNameChanged, this, [this] { Guarded([this] { ShowCaption(); }); });
  connect(FDocument.get(), &TMapDocument::ModifiedChanged, this, [this] { Guarded([this] { ShowCaption(); }); });
  Timer1->setInterval(100);
  Timer1->start();
  MakeTileSets();
  MakeDesktopExchange();
}

void TForm1::MakeTileSets() {
  FTileSets = std::make_unique<TTileSetLibrary>(
      TSheetGridMemory(TUserSettings::SheetGridStore()),
      [this](const TPngImage& ASheet, const TSheetGrid& AOffered) { return FWindows.OpenForm->AskGrid(ASheet, AOffered); },
      [this](const TPngImage& AImage, const QString& AFile) { TellLostPrecision(this, AImage, AFile); });
  ListTileSets(*NameList, *FTileSets);
}

// A map dropped on the Preview opens as Open does.
void TForm1::MakeDesktopExchange() {
  FExchange = std::make_unique<TDesktopExchange>(
      TDesktopExchange::TTargets{*FPreviewView, *FSourceView, *FDocument, *FTileSets});
  FExchange->BindActions(*Copy1, *Paste1, *PasteIntoMap1);
  FExchange->TakeSheetDrops(*NameList, [this](const QString& AFile) { LoadTileSet(AFile, std::nullopt); });
  FExchange->TakeMapDrops({FPreviewView, PreviewScrollBox},
                          [this](const QString& AFile) { FFileCommands->OpenFile(AFile); });
}

// No tick reaches a released view: the timer stops before the views go.
// The views go before the map they show. A normal end removes the recovery
// copy, after a write in progress.
void TForm1::FormClose() {
  Timer1->stop();
  FExchange.reset();
  delete FSourceView;
  FSourceView = SourceView = nullptr;
  delete FPreviewView;
  FPreviewView = PreviewView = nullptr;
  FFileCommands.reset();
  FDocument.reset();
  // NameList keeps its rows until the window goes.
  FTileSets.reset();
}

// A failing save keeps the window open, like a cancelled question. Once
// the window has closed there is no map left to lose.
void TForm1::closeEvent(QCloseEvent* AEvent) {
  bool discard = false;
  Guarded([&] { discard = !FFileCommands || FFileCommands->MayDiscard(); });
  if (!discard) return AEvent->ignore();
  Guarded([this] { SaveSettings(); });
  Guarded([this] { FormClose(); });
  QMainWindow::closeEvent(AEvent);
}

// The paint editor's Editor takes the views' place while that window shows.
void TForm1::Timer1Timer() {
  Guarded([this] {
    if (FWindows.PaintEditor && FWindows.PaintEditor->isVisible()) {
      FWindows.PaintEditor->Editor->Refresh();
      return;
    }
    FPreviewView->Refresh();
    FSourceView->Refresh();
  });
}

// ---- Zoom and grid ----------------------------------------------------------

void TForm1::Button1Click() { StepScale(*FPreviewView, 0.1); }
void TForm1::Button2Click() { StepScale(*FPreviewView, -0.1); }
void TForm1::Button3Click() { StepScale(*FSourceView, 0.1); }
void TForm1::Button4Click() { StepScale(*FSourceView, -0.1); }

void TForm1::PreviewShowGridClick() {
  Guarded([this] { FPreviewView->SetUseGrid(PreviewShowGrid->isChecked()); });
}

void TForm1::SourceShowGridClick() {
  Guarded([this] { FSourceView->SetUseGrid(SourceShowGrid->isChecked()); });
}

// ---- Tile sets and the exchange ---------------------------------------------

void TForm1::SelectToolClick() {
  Guarded([this] { FPreviewView->SetAllowMultiSelect(true); });
}

void TForm1::ExchangeToolClick() {
  Guarded([this] { FPreviewView->SetAllowMultiSelect(false); });
}

void TForm1::btnLoadClick() {
  Guarded([this] {
    if (const std::optional<QString> file = ChooseFileIn(*FileOpenDialog, TUserSettings::TFolder::Load))
      LoadTileSet(*file, std::nullopt);
  });
}

// The user just chose the sheet, so it is shown.
void TForm1::LoadTileSet(const QString& AFile, std::optional<TTileCounts> ACounts) {
  if (TMapContainer* tileSet = FTileSets->Load(AFile, ACounts)) ShowTileSet(*tileSet);
}

void TForm1::ShowTileSet(TMapContainer& ATileSet) {
  FSourceView->SetTileMap(ATileSet.Map(), ATileSet.TileCountX(), ATileSet.TileCountY());
}

void TForm1::btnRemoveClick() {
  Guarded([this] {
    if (const std::optional<int> index = SelectedRow(*NameList)) FTileSets->Remove(*index);
  });
}

void TForm1::NameListDblClick() {
  Guarded([this] {
    if (const std::optional<int> index = SelectedRow(*NameList)) ShowTileSet(FTileSets->At(*index));
  });
}

// With the exchange tool, a press begins a stroke: a click exchanges once,
// a drag stamps along its path, a drag with Shift fills its rectangle.
void TForm1::PreviewMouseDown(Qt::KeyboardModifiers AModifiers) {
  Guarded([&] {
    if (!ExchangeTool->isChecked()) return;
    const auto mode = AModifiers & Qt::ShiftModifier ? TStampStroke::TMode::Fill : TStampStroke::TMode::Path;
    FDocument->BeginStroke(FSourceView->Model(), mode, KeepSizeTool->isChecked());
  });
}

void TForm1::PreviewMouseMove(TPoint AMapPoint) {
  Guarded([&] { FDocument->StrokeTo(AMapPoint); });
}

void TForm1::PreviewMouseUp(bool AOverView) {
  Guarded([&] { FDocument->EndStroke(AOverView); });
}

void TForm1::KeepSizeToolClick() {
  Guarded([this] { ShowModeHint(); });
}

void TForm1::ShowModeHint() {
  ModeHint->setText(KeepSizeTool->isChecked() ? "Keep pixel size: on (K)" : "Keep pixel size: off (K)");
}

// ---- The edit command ------------------------------------------------------

// The fast refresh of the editor ends on every way out once it has begun.
void TForm1::EditActionExecute() {
  Guarded([this] {
    Timer1->setInterval(25);
    const rtl::TScopeExit normalRefresh([this] { Timer1->setInterval(100); });
    FWindows.PaintEditor->EditSelectedBlock(*FDocument);
  });
}

// ---- Undo, the file commands and About --------------------------------------

void TForm1::OfferRecovery() {
  FDocument->OfferRecovery(
      [this](const TMapState& AMap, const QDateTime& ATime) { return AskRestore(this, AMap, ATime); },
      [this](const QString& ACopy, const QString& AReason) { return AskRemoveDamaged(this, ACopy, AReason); });
}

void TForm1::Undo1Click() {
  Guarded([this] {
    if (FDocument) FDocument->History().Undo();
  });
}

void TForm1::Redo1Click() {
  Guarded([this] {
    if (FDocument) FDocument->History().Redo();
  });
}

void TForm1::New1Click() {
  Guarded([this] { FFileCommands->New(); });
}

void TForm1::Open1Click() {
  Guarded([this] { FFileCommands->Open(); });
}

// Each file on its own: one that fails to load costs only itself.
void TForm1::OpenStartFiles(const QString& AMapFile, const std::vector<TSheetArgument>& ASheets) {
  if (!AMapFile.isEmpty()) Guarded([&] { FFileCommands->OpenFile(AMapFile); });
  for (const TSheetArgument& sheet : ASheets) Guarded([&] { LoadTileSet(sheet.File, sheet.Counts); });
}

void TForm1::Save1Click() {
  Guarded([this] { FFileCommands->Save(); });
}

void TForm1::SaveAs1Click() {
  Guarded([this] { FFileCommands->SaveAs(); });
}

// The message boxes, and the dialogs of this window.
TMapFileCommands::TAsk TForm1::FileQuestions() {
  TMapFileCommands::TAsk ask = MapFileQuestions(this);
  ask.ChooseOpenFile = [this] { return ChooseFileIn(*FileOpenDialog, TUserSettings::TFolder::Open); };
  ask.ChooseSaveFile = [this] { return ChooseFileIn(*SaveDialog, TUserSettings::TFolder::Save); };
  ask.NewMapSize = [this] { return FWindows.NewSettings->AskSize(); };
  return ask;
}

// The Preview's tile size and counts change; its pixels stay.
void TForm1::TileGrid1Click() {
  Guarded([this] {
    TTileGridSettings& settings = *FTileGridSettings;
    const TPngImage& map = FPreviewView->TileMap();
    settings.SetMap(FPreviewView->TileSize(), map.Width(), map.Height());
    if (settings.exec() == QDialog::Accepted) FDocument->SetTileSize(settings.TileSize());
  });
}

void TForm1::About1Click() {
  Guarded([this] { FWindows.About->exec(); });
}

// The list is read from the windows each time it shows.
void TForm1::Shortcuts1Click() {
  Guarded([this] {
    auto* shortcuts = findChild<TShortcuts*>("Shortcuts", Qt::FindDirectChildrenOnly);
    if (!shortcuts) shortcuts = new TShortcuts(this);
    shortcuts->ShowFor({{"Main window", this}, {"Paint editor", FWindows.PaintEditor}});
  });
}

// ---- Open Recent and the kept settings --------------------------------------

void TForm1::SetDesktopCommands() {
  auto* recentMaps = new TRecentMaps(*OpenRecent1);  // owned by its menu
  FFileCommands = std::make_unique<TMapFileCommands>(*FDocument, *recentMaps, FileQuestions());
}

// Geometry first: the state and the splitters are laid out within it.
void TForm1::RestoreSettings() {
  const TUserSettings settings;
  settings.WindowPlacement("Form1").ApplyTo(*this);
  restoreState(settings.Layout("Form1/State"));
  ViewSplitter->restoreState(settings.Layout("Form1/ViewSplitter"));
  ToolSplitter->restoreState(settings.Layout("Form1/ToolSplitter"));
  if (FWindows.PaintEditor) FWindows.PaintEditor->RestoreSettings(settings);
  if (const auto size = settings.NewMapSize(); size && FWindows.NewSettings && TNewSettings::SizeRefusal(*size).isEmpty())
    FWindows.NewSettings->SetSize(*size);
}

void TForm1::SaveSettings() {
  TUserSettings settings;
  settings.SetWindowPlacement("Form1", TWindowPlacement::Of(*this));
  settings.SetLayout("Form1/State", saveState());
  settings.SetLayout("Form1/ViewSplitter", ViewSplitter->saveState());
  settings.SetLayout("Form1/ToolSplitter", ToolSplitter->saveState());
  if (FWindows.PaintEditor) FWindows.PaintEditor->SaveSettings(settings);
}
