/*
 * Runs the paint editor as a modal dialog around a single TTileEdit, which holds the map, the
 * paint session and the undo history. Commands from the buttons, fields and menu go through Handle
 * to the editor; the editor's callbacks bring changes back to the panels, fields and status bar.
 * EditSelectedBlock loads a block of the document into the editor, then EditBlockOf runs the
 * dialog, reports the unsaved work to the document and writes the block back on mrOk. FormCreate
 * makes the editor at the end of the constructor, and FormDestroy deletes it first in the
 * destructor.
 */
#include "forms/EditForm.h"

#include <QAction>
#include <QColorDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <tuple>

#include "document/MapDocument.h"
#include "forms/HistoryActions.h"
#include "forms/SwatchRow.h"
#include "forms/MapFileQuestions.h"
#include "forms/UserSettings.h"
#include "forms/ViewStatus.h"
#include "rtl/Checked.h"
#include "rtl/ErrorHandler.h"
#include "rtl/Errors.h"
#include "rtl/ScopeExit.h"
#include "tileview/ViewNavigator.h"
#include "trace/Trace.h"
#include "ui_EditForm.h"

// Null until it is assigned; the constructor and destructor do not touch it.
TPaintEditor* PaintEditor = nullptr;

// The resources of a static library are registered by hand.
static void InitEditFormResources() { Q_INIT_RESOURCE(EditForm); }

namespace {

// The field's text as a 32-bit decimal number; ADefault when it is empty or
// no such number.
int32_t NumberIn(const QLineEdit& AField, int32_t ADefault) {
  // toInt also fails on overflow, so "99999999999" gives ADefault and not the largest number.
  bool valid = false;
  const int32_t number = AField.text().toInt(&valid);
  return valid ? number : ADefault;
}

// Writes ANumber into the field unless it shows it already: a rewrite runs
// the change handler once more, which then finds nothing to do.
void ShowNumber(QLineEdit& AField, int32_t ANumber) {
  // The comparison is of text, not value: "007" is rewritten as "7".
  const QString text = QString::number(ANumber);
  if (AField.text() != text) AField.setText(text);
}

TPaintColour FromQColor(const QColor& AColor) {
  return TPaintColour{RGB(AColor.red(), AColor.green(), AColor.blue()), static_cast<uint8_t>(AColor.alpha())};
}

}  // namespace

// With CustomizeWindowHint the title bar gets just the parts listed, so there are no minimise or
// maximise buttons.
TPaintEditor::TPaintEditor(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FUi(std::make_unique<Ui::TPaintEditor>()) {
  // Registered before setupUi, so that whatever it loads from them is found. Q_INIT_RESOURCE
  // cannot be used inside a namespace, which is why the function stands outside the unnamed one.
  InitEditFormResources();
  FUi->setupUi(this);
  for (QScrollBar* bar : {FUi->EditScrollBox->horizontalScrollBar(), FUi->EditScrollBox->verticalScrollBar()})
    bar->setSingleStep(16);
  // This keeps out everything but digits; the ranges are enforced by AlphaEditChange and
  // PenSizeChange.
  const QRegularExpression digits("[0-9]*");
  FUi->AlphaEdit->setValidator(new QRegularExpressionValidator(digits, FUi->AlphaEdit));
  FUi->PenSize->setValidator(new QRegularExpressionValidator(digits, FUi->PenSize));
  // Return ends the typing: the keys go to the editor again.
  for (QLineEdit* field : {FUi->AlphaEdit, FUi->PenSize}) {
    // Editor is still null here. The lambda reads the member when Return is pressed, by which time
    // FormCreate has set it.
    connect(field, &QLineEdit::returnPressed, this, [this] { Editor->setFocus(); });
    field->installEventFilter(this);
  }
  FUi->BG->SetColor(clWhite);
  auto* colorDialog = new QColorDialog(this);
  // FGClick finds the dialog again by this name.
  colorDialog->setObjectName("ColorDialog");
  colorDialog->setOption(QColorDialog::DontUseNativeDialog);
  colorDialog->setOption(QColorDialog::ShowAlphaChannel);
  for (TSwatchRow* row : {FUi->RecentSwatches, FUi->BlockSwatches})
    connect(row, &TSwatchRow::Chosen, this, [this](TPaintColour AColour, bool AForeGround) {
      Guarded([&] { UseColour(AForeGround, AColour); });
    });
  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName("StatusBar");
  statusBar->setSizeGripEnabled(false);
  FUi->FrameLayout->addWidget(statusBar);
  FStatus = new TViewStatus(*statusBar);
  FAskSave = [this] { return AskSaveChanges(this, "Save changes to the map?"); };
  AddWindowKeys();
  FShapeStatus = new QLabel(statusBar);
  FShapeStatus->setObjectName("ShapeStatus");
  // A permanent widget is not covered by the status bar's temporary messages.
  statusBar->addPermanentWidget(FShapeStatus);
  move(0, 0);
  // Comes last because it needs the scroll area from setupUi and FStatus.
  FormCreate();
}

// Runs while FUi and the child widgets still exist, as members and children are destroyed after
// this body.
TPaintEditor::~TPaintEditor() { FormDestroy(); }

template <class TBody>
void TPaintEditor::Handle(const char* AName, TBody&& ABody) {
  // The trace object lives inside Guarded, so when ABody raises, its exit is traced before the
  // error is handled.
  Guarded([&] {
    TTraceMethod trace(*this, AName);
    ABody();
  });
}

void TPaintEditor::FormCreate() {
  Handle("FormCreate", [this] {
    Editor = new TTileEdit(FUi->EditScrollBox);
    Editor->setObjectName("Editor");
    // The scroll area takes ownership of the editor here; FormDestroy has to take it back to
    // delete it.
    FUi->EditScrollBox->setWidget(Editor);
    FNavigator = new TViewNavigator(*Editor, *FUi->EditScrollBox, TViewNavigator::TFit::ToALevel);
    FStatus->Watch(*Editor, *FNavigator);
    // A blank map of 2 x 2 tiles, 128 x 128 pixels, gives the editor something to hold until
    // EditSelectedBlock replaces it.
    Editor->NewTileMap(64, 2, 2);
    Editor->SetAllowSelecting(false);
    Editor->SetUseGrid(false);
    Editor->SetOnColorChange([this](QObject*) { EditorColorChange(); });
    Editor->SetOnAlphaChange([this](QObject*) { EditorAlphaChange(); });
    Editor->SetOnUnseenPaint([this](QObject*) { EditorUnseenPaint(); });
    Editor->SetOnSegmentFailure([this](QObject*) { EditorSegmentFailure(); });
    Editor->SetOnShapeChange([this](QObject*) { EditorShapeChange(); });
    BindHistoryActions(Editor->History(), *FUi->Undo1, *FUi->Redo1);
    // Undo and redo change the history too, so the block's swatches follow them as well as new
    // strokes.
    connect(&Editor->History(), &TUndoHistory::Changed, this, [this] { Guarded([this] { ShowBlockColours(); }); });
  });
}

void TPaintEditor::FormDestroy() {
  Handle("FormDestroy", [this] {
    // takeWidget gives up the scroll area's ownership, so the delete is ours. The navigator goes
    // with the editor, hence both pointers are cleared; a second call would delete null, which
    // does nothing.
    delete FUi->EditScrollBox->takeWidget();
    Editor = nullptr;
    FNavigator = nullptr;
  });
}

// Shared by the tool slots; AName keeps them apart in the trace.
void TPaintEditor::SelectTool(const char* AName, TEditTool ATool) {
  Handle(AName, [this, ATool] { Editor->SetEditTool(ATool); });
}

void TPaintEditor::PenToolClick() { SelectTool("PenToolClick", tePen); }
void TPaintEditor::FillToolClick() { SelectTool("FillToolClick", teFill); }
void TPaintEditor::EraseToolClick() { SelectTool("EraseToolClick", teErase); }
void TPaintEditor::ColorPickToolClick() { SelectTool("ColorPickToolClick", teColorPick); }
void TPaintEditor::AlphaPenToolClick() { SelectTool("AlphaPenToolClick", teAlphaPen); }
void TPaintEditor::AlphaPickToolClick() { SelectTool("AlphaPickToolClick", teAlphaPick); }
void TPaintEditor::LineToolClick() { SelectTool("LineToolClick", teLine); }
void TPaintEditor::RectToolClick() { SelectTool("RectToolClick", teRect); }
void TPaintEditor::FilledRectToolClick() { SelectTool("FilledRectToolClick", teFilledRect); }

// The dialog opens with the colour last chosen in it, not the panel's.
void TPaintEditor::FGClick() {
  Handle("FGClick", [this] {
    // Both panels use this slot, and sender() tells which was clicked. It is null when the slot is
    // called directly, and then the dialog does not open.
    auto* panel = qobject_cast<TColorPanel*>(sender());
    auto* dialog = findChild<QColorDialog*>("ColorDialog");
    dialog->setCurrentColor(FChosenColor);
    if (!panel || dialog->exec() != QDialog::Accepted) return;
    // Stored on acceptance alone, so a cancelled dialog changes neither the next opening colour
    // nor the panel.
    FChosenColor = dialog->selectedColor();
    UseColour(panel == FUi->FG, FromQColor(FChosenColor));
  });
}

void TPaintEditor::FillAllBoxClick() {
  Handle("FillAllBoxClick", [this] { Editor->Session().SetFillAll(FUi->FillAllBox->isChecked()); });
}

void TPaintEditor::PaintAlphaBoxClick() {
  Handle("PaintAlphaBoxClick", [this] { Editor->Session().SetPaintAlpha(FUi->PaintAlphaBox->isChecked()); });
}

// Panel and session must change together: SaveSettings reads the panels, while the editor works
// from the session.
void TPaintEditor::ShowColour(bool AForeGround, TPaintColour AColour) {
  TPaintSession& session = Editor->Session();
  if (AForeGround) {
    FUi->FG->SetColor(AColour.Colour, AColour.Alpha);
    session.SetForeGround(AColour.Colour);
    session.SetForeGroundAlpha(AColour.Alpha);
  } else {
    FUi->BG->SetColor(AColour.Colour, AColour.Alpha);
    session.SetBackGround(AColour.Colour);
    session.SetBackGroundAlpha(AColour.Alpha);
  }
}

// For colours the user chooses or picks. RestoreSettings calls ShowColour instead, so that loading
// does not reorder the recent swatches.
void TPaintEditor::UseColour(bool AForeGround, TPaintColour AColour) {
  ShowColour(AForeGround, AColour);
  FUi->RecentSwatches->SetColours(WithRecent(FUi->RecentSwatches->Colours(), AColour, RecentColourLimit));
}

void TPaintEditor::ShowBlockColours() {
  FUi->BlockSwatches->SetColours(BlockColours(Editor->TileMap(), BlockColourLimit));
}

void TPaintEditor::AlphaEditChange() {
  Handle("AlphaEditChange", [this] {
    // An entry of "300" becomes 255 in both the field and the editor, and an emptied field turns
    // to 255 as well.
    const int32_t alpha = std::clamp(NumberIn(*FUi->AlphaEdit, 255), 0, 255);
    ShowNumber(*FUi->AlphaEdit, alpha);
    Editor->SetAlpha(static_cast<uint8_t>(alpha));
  });
}

void TPaintEditor::PenSizeChange() {
  Handle("PenSizeChange", [this] {
    // Zero and an empty field become 1; no upper limit is set here.
    const int32_t size = std::max(NumberIn(*FUi->PenSize, 1), 1);
    // For "0" the editor gets 1 and the field is then rewritten, which runs this handler again;
    // that second run finds "1" and leaves the text alone.
    Editor->SetPenSize(size);
    ShowNumber(*FUi->PenSize, size);
  });
}

// AScale is a factor, 1.0 being 100 %.
void TPaintEditor::Zoom(const char* AName, float AScale) {
  Handle(AName, [this, AScale] { Editor->SetScale(AScale); });
}

void TPaintEditor::N251Click() { Zoom("N251Click", 0.25f); }
void TPaintEditor::N501Click() { Zoom("N501Click", 0.5f); }
void TPaintEditor::N1001Click() { Zoom("N1001Click", 1.0f); }
void TPaintEditor::N1501Click() { Zoom("N1501Click", 1.5f); }
void TPaintEditor::N2001Click() { Zoom("N2001Click", 2.0f); }
void TPaintEditor::N4001Click() { Zoom("N4001Click", 4.0f); }
void TPaintEditor::N8001Click() { Zoom("N8001Click", 8.0f); }

void TPaintEditor::Fit1Click() {
  Handle("Fit1Click", [this] { FNavigator->ZoomToFit(); });
}

void TPaintEditor::ZoomInClick() {
  Handle("ZoomInClick", [this] { FNavigator->ZoomIn(); });
}

void TPaintEditor::ZoomOutClick() {
  Handle("ZoomOutClick", [this] { FNavigator->ZoomOut(); });
}

// Ctrl+= zooms in too, where the platform's key for it is Ctrl++ alone.
// Escape closes as a dialog's Escape does; as an action, the list of keys
// shows it.
void TPaintEditor::AddWindowKeys() {
  QList<QKeySequence> zoomIn = QKeySequence::keyBindings(QKeySequence::ZoomIn);
  if (const QKeySequence equal(Qt::CTRL | Qt::Key_Equal); !zoomIn.contains(equal)) zoomIn << equal;
  for (const auto& [text, keys, handler] :
       {std::tuple{"Zoom in", zoomIn, &TPaintEditor::ZoomInClick},
        std::tuple{"Zoom out", QKeySequence::keyBindings(QKeySequence::ZoomOut), &TPaintEditor::ZoomOutClick},
        std::tuple{"Close", QList<QKeySequence>{QKeySequence(Qt::Key_Escape)}, &TPaintEditor::reject}}) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, handler);
    // These actions are in no menu, so their shortcuts work only once the actions belong to the
    // window.
    addAction(action);
  }
}

// The item checks and unchecks itself.
void TPaintEditor::ShowGrid1Click() {
  Handle("ShowGrid1Click", [this] { Editor->SetUseGrid(FUi->ShowGrid1->isChecked()); });
}

void TPaintEditor::Close1Click() {
  // done() bypasses reject(), so no question is asked.
  Handle("Close1Click", [this] { done(mrOk); });
}

void TPaintEditor::Undo1Click() {
  Handle("Undo1Click", [this] { Editor->Undo(); });
}

void TPaintEditor::Redo1Click() {
  Handle("Redo1Click", [this] { Editor->Redo(); });
}

// Loads the block and starts the dialog. The size check must stay ahead of NewTileMap, which
// discards the editor's former map.
void TPaintEditor::EditSelectedBlock(TMapDocument& ADocument) {
  const TTileMapModel& map = ADocument.Map();
  const int32_t tileSize = map.TileSize();
  const TRect block = map.SelectedTile();
  // The division drops a partial tile: a block 70 pixels wide with 32-pixel tiles gives 2 tiles,
  // so width below is 64.
  const int32_t countX = rtl::Div(rtl::Sub(block.Right, block.Left), tileSize);
  const int32_t countY = rtl::Div(rtl::Sub(block.Bottom, block.Top), tileSize);
  if (countX < 1 || countY < 1) throw Exception("Select at least one whole tile to edit");
  const int32_t width = rtl::Mul(tileSize, countX), height = rtl::Mul(tileSize, countY);
  Editor->NewTileMap(tileSize, countX, countY);
  Editor->Model().CopySelectedTile(map);
  // Has to follow the copy, because it works on the alpha that the block has just brought in.
  Editor->CopyAlphaToBackMap(0, 0, width, height);
  // The rectangle is rebuilt from whole tiles so that it matches the editor's map: from Left 32
  // with width 64 it ends at 96, though the selection ran to 102.
  EditBlockOf(ADocument, TRect{block.Left, block.Top, rtl::Add(block.Left, width), rtl::Add(block.Top, height)});
}

// The pending work ends only after the write-back, so that a copy is kept
// without a gap; an editor with no step left (undone) holds no changes.
void TPaintEditor::EditBlockOf(TMapDocument& ADocument, const TRect& ABlock) {
  // The document calls this back later, so ABlock is captured by value. The map is passed by
  // pointer, not copied, and the callback is withdrawn below before the editor can load another
  // block.
  ADocument.SetPendingEdit([this, ABlock]() -> std::optional<TMapDocument::TPendingEdit> {
    if (Editor->History().IsClean()) return std::nullopt;
    return TMapDocument::TPendingEdit{ABlock, &Editor->TileMap()};
  });
  // The connection is kept because the editor's history outlives this call: left in place, a later
  // edit would still notify ADocument, which is captured by reference.
  const QMetaObject::Connection changes = connect(&Editor->History(), &TUndoHistory::Changed, this,
                                                  [&ADocument] { Guarded([&] { ADocument.PendingEditChanged(); }); });
  // Runs on an exception from exec() or WriteBack too. Notices stop first, then the pending work
  // is withdrawn; Guarded keeps a failure there from escaping during scope exit, where it could
  // end the program.
  const rtl::TScopeExit ended([&] {
    disconnect(changes);
    Guarded([&] { ADocument.SetPendingEdit({}); });
  });
  // With another result the document's map stays untouched.
  if (exec() == mrOk) ADocument.WriteBack(Editor->Model());
}

// An editor with no step left (undone) holds no changes, as for the
// document's pending work.
void TPaintEditor::reject() {
  Guarded([this] {
    using TAnswer = TMapFileCommands::TDiscardAnswer;
    const TAnswer answer = Editor->History().IsClean() ? TAnswer::Discard : FAskSave();
    // Save leaves through Close1Click and so yields mrOk. Cancel matches neither branch: done() is
    // not called and the window stays open. Discard calls done(mrCancel) because QDialog::reject
    // would return 0, not 2.
    if (answer == TAnswer::Save)
      Close1Click();
    else if (answer == TAnswer::Discard)
      done(mrCancel);
  });
}

void TPaintEditor::showEvent(QShowEvent* AEvent) {
  FUi->HintLabel->clear();
  // Guarded on its own, so that a failure in the swatches does not keep the base class from
  // handling the show.
  Guarded([this] { ShowBlockColours(); });
  QDialog::showEvent(AEvent);
}

// A field takes every key that types text, letters too, though it refuses
// them; the letters are left to the shortcuts instead.
bool TPaintEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Qt sends ShortcutOverride ahead of the key press; a widget that accepts it gets the key as
  // typing instead of the shortcut.
  if (AEvent->type() != QEvent::ShortcutOverride) return QDialog::eventFilter(AWatched, AEvent);
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  const bool letter = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
  // Shift is not in the mask, so Shift+A and Shift+U reach their tools too. Digits and
  // combinations with Ctrl, Alt or Meta go on to the field as usual.
  if (!letter || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  // Returning true keeps the event from the field, which would accept it; left ignored, it lets
  // the shortcut fire.
  AEvent->ignore();
  return true;
}

void TPaintEditor::RestoreSettings(const TUserSettings& ASettings) {
  if (const std::optional<TPaintColour> color = ASettings.PaintColor("Foreground")) ShowColour(true, *color);
  if (const std::optional<TPaintColour> color = ASettings.PaintColor("Background")) ShowColour(false, *color);
  // Writing the field is enough, as its change handler passes the size on to the editor.
  if (const std::optional<int32_t> size = ASettings.PenSize()) ShowNumber(*FUi->PenSize, *size);
  if (const std::optional<bool> on = ASettings.PaintAlpha()) FUi->PaintAlphaBox->setChecked(*on);
  FUi->RecentSwatches->SetColours(ASettings.RecentColours());
  if (const std::optional<bool> grid = ASettings.PaintGrid()) {
    FUi->ShowGrid1->setChecked(*grid);
    // Item and editor are set together, so that SaveSettings, which reads the item, stores what
    // the editor shows.
    Editor->SetUseGrid(*grid);
  }
}

// The alpha field and the "Fill all" switch are not stored. The pen size comes from the editor,
// not from the field's text.
void TPaintEditor::SaveSettings(TUserSettings& ASettings) const {
  ASettings.SetPaintColor("Foreground", FUi->FG->PaintColour());
  ASettings.SetPaintColor("Background", FUi->BG->PaintColour());
  ASettings.SetPenSize(Editor->PenSize());
  ASettings.SetPaintAlpha(FUi->PaintAlphaBox->isChecked());
  ASettings.SetRecentColours(FUi->RecentSwatches->Colours());
  ASettings.SetPaintGrid(FUi->ShowGrid1->isChecked());
}

// The editor reports a new colour alone, so it is paired with the foreground alpha already in the
// session.
void TPaintEditor::EditorColorChange() {
  UseColour(true, TPaintColour{Editor->ForeGroundColor(), Editor->Session().ForeGroundAlpha()});
}

// The field's handler gives the same value back to the editor; ShowNumber skips a text already
// shown, which ends the round.
void TPaintEditor::EditorAlphaChange() { ShowNumber(*FUi->AlphaEdit, Editor->Alpha()); }

// The hint stays until showEvent clears it at the next show.
void TPaintEditor::EditorUnseenPaint() {
  FUi->HintLabel->setText("These pixels are transparent (alpha 0), so the colour does not show: "
                          "the alpha pen (A) makes them visible.");
}

// Width by height in map pixels, both ends counted; empty once it ends.
void TPaintEditor::EditorShapeChange() {
  const std::optional<TRect> shape = Editor->Shape();
  // Right and Bottom lie one past the last pixel: Left 3 and Right 8 cover pixels 3 to 7, shown as
  // 5. The subtraction is done in 64 bits, so distant 32-bit ends cannot overflow it.
  FShapeStatus->setText(shape ? QString("%1 \u00d7 %2")
                                    .arg(int64_t{shape->Right} - shape->Left)
                                    .arg(int64_t{shape->Bottom} - shape->Top)
                              : QString());
}

void TPaintEditor::EditorSegmentFailure() {
  // The box is modal, so the editor's callback returns once it has been dismissed.
  QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationName(), "WUMS", QMessageBox::Ok, Editor).exec();
}
