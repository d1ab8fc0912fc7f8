#include "forms/EditForm.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStatusBar>

#include "document/MapDocument.h"
#include "forms/HistoryActions.h"
#include "forms/UserSettings.h"
#include "forms/ViewStatus.h"
#include "rtl/ErrorHandler.h"
#include "rtl/ScopeExit.h"
#include "tileview/ViewNavigator.h"
#include "trace/Trace.h"
#include "ui_EditForm.h"

TPaintEditor* PaintEditor = nullptr;

// The resources of a static library are registered by hand.
static void InitEditFormResources() { Q_INIT_RESOURCE(EditForm); }

namespace {

// The field's text as a 32-bit decimal number; ADefault when it is empty or
// no such number.
int32_t NumberIn(const QLineEdit& AField, int32_t ADefault) {
  bool valid = false;
  const int32_t number = AField.text().toInt(&valid);
  return valid ? number : ADefault;
}

// Writes ANumber into the field unless it shows it already: a rewrite runs
// the change handler once more, which then finds nothing to do.
void ShowNumber(QLineEdit& AField, int32_t ANumber) {
  const QString text = QString::number(ANumber);
  if (AField.text() != text) AField.setText(text);
}

TColor FromQColor(const QColor& AColor) { return RGB(AColor.red(), AColor.green(), AColor.blue()); }

}  // namespace

TPaintEditor::TPaintEditor(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FUi(std::make_unique<Ui::TPaintEditor>()) {
  InitEditFormResources();
  FUi->setupUi(this);
  for (QScrollBar* bar : {FUi->EditScrollBox->horizontalScrollBar(), FUi->EditScrollBox->verticalScrollBar()})
    bar->setSingleStep(16);
  const QRegularExpression digits("[0-9]*");
  FUi->AlphaEdit->setValidator(new QRegularExpressionValidator(digits, FUi->AlphaEdit));
  FUi->PenSize->setValidator(new QRegularExpressionValidator(digits, FUi->PenSize));
  // Return ends the typing: the keys go to the editor again.
  for (QLineEdit* field : {FUi->AlphaEdit, FUi->PenSize}) {
    connect(field, &QLineEdit::returnPressed, this, [this] { Editor->setFocus(); });
    field->installEventFilter(this);
  }
  FUi->BG->SetColor(clWhite);
  auto* colorDialog = new QColorDialog(this);
  colorDialog->setObjectName("ColorDialog");
  colorDialog->setOption(QColorDialog::DontUseNativeDialog);
  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName("StatusBar");
  statusBar->setSizeGripEnabled(false);
  FUi->FrameLayout->addWidget(statusBar);
  FStatus = new TViewStatus(*statusBar);
  FShapeStatus = new QLabel(statusBar);
  FShapeStatus->setObjectName("ShapeStatus");
  statusBar->addPermanentWidget(FShapeStatus);
  move(0, 0);
  FormCreate();
}

TPaintEditor::~TPaintEditor() { FormDestroy(); }

template <class TBody>
void TPaintEditor::Handle(const char* AName, TBody&& ABody) {
  Guarded([&] {
    TTraceMethod trace(*this, AName);
    ABody();
  });
}

void TPaintEditor::FormCreate() {
  Handle("FormCreate", [this] {
    Editor = new TTileEdit(FUi->EditScrollBox);
    Editor->setObjectName("Editor");
    FUi->EditScrollBox->setWidget(Editor);
    FStatus->Watch(*Editor, *new TViewNavigator(*Editor, *FUi->EditScrollBox));
    Editor->NewTileMap(64, 2, 2);
    Editor->SetAllowSelecting(false);
    Editor->SetUseGrid(false);
    Editor->SetOnColorChange([this](QObject*) { EditorColorChange(); });
    Editor->SetOnAlphaChange([this](QObject*) { EditorAlphaChange(); });
    Editor->SetOnUnseenPaint([this](QObject*) { EditorUnseenPaint(); });
    Editor->SetOnSegmentFailure([this](QObject*) { EditorSegmentFailure(); });
    Editor->SetOnShapeChange([this](QObject*) { EditorShapeChange(); });
    BindHistoryActions(Editor->History(), *FUi->Undo1, *FUi->Redo1);
  });
}

void TPaintEditor::FormDestroy() {
  Handle("FormDestroy", [this] {
    delete FUi->EditScrollBox->takeWidget();
    Editor = nullptr;
  });
}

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
    auto* panel = qobject_cast<TColorPanel*>(sender());
    auto* dialog = findChild<QColorDialog*>("ColorDialog");
    dialog->setCurrentColor(FChosenColor);
    if (!panel || dialog->exec() != QDialog::Accepted) return;
    FChosenColor = dialog->selectedColor();
    panel->SetColor(FromQColor(FChosenColor));
    if (panel == FUi->FG)
      Editor->SetForeGroundColor(FUi->FG->Color());
    else
      Editor->SetBackGroundColor(FUi->BG->Color());
  });
}

void TPaintEditor::AlphaEditChange() {
  Handle("AlphaEditChange", [this] {
    const int32_t alpha = std::clamp(NumberIn(*FUi->AlphaEdit, 255), 0, 255);
    ShowNumber(*FUi->AlphaEdit, alpha);
    Editor->SetAlpha(static_cast<uint8_t>(alpha));
  });
}

void TPaintEditor::PenSizeChange() {
  Handle("PenSizeChange", [this] {
    const int32_t size = std::max(NumberIn(*FUi->PenSize, 1), 1);
    Editor->SetPenSize(size);
    ShowNumber(*FUi->PenSize, size);
  });
}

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

// The item checks and unchecks itself.
void TPaintEditor::ShowGrid1Click() {
  Handle("ShowGrid1Click", [this] { Editor->SetUseGrid(FUi->ShowGrid1->isChecked()); });
}

void TPaintEditor::Close1Click() {
  Handle("Close1Click", [this] { done(mrOk); });
}

void TPaintEditor::Undo1Click() {
  Handle("Undo1Click", [this] { Editor->Undo(); });
}

void TPaintEditor::Redo1Click() {
  Handle("Redo1Click", [this] { Editor->Redo(); });
}

// The pending work ends only after the write-back, so that a copy is kept
// without a gap; an editor with no step left (undone) holds no changes.
void TPaintEditor::EditBlockOf(TMapDocument& ADocument, const TRect& ABlock) {
  ADocument.SetPendingEdit([this, ABlock]() -> std::optional<TMapDocument::TPendingEdit> {
    if (Editor->History().IsClean()) return std::nullopt;
    return TMapDocument::TPendingEdit{ABlock, &Editor->TileMap()};
  });
  const QMetaObject::Connection changes = connect(&Editor->History(), &TUndoHistory::Changed, this,
                                                  [&ADocument] { Guarded([&] { ADocument.PendingEditChanged(); }); });
  const rtl::TScopeExit ended([&] {
    disconnect(changes);
    Guarded([&] { ADocument.SetPendingEdit({}); });
  });
  if (exec() == mrOk) ADocument.WriteBack(Editor->Model());
}

void TPaintEditor::reject() { done(mrCancel); }

void TPaintEditor::showEvent(QShowEvent* AEvent) {
  FUi->HintLabel->clear();
  QDialog::showEvent(AEvent);
}

// A field takes every key that types text, letters too, though it refuses
// them; the letters are left to the shortcuts instead.
bool TPaintEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() != QEvent::ShortcutOverride) return QDialog::eventFilter(AWatched, AEvent);
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  const bool letter = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
  if (!letter || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  AEvent->ignore();
  return true;
}

void TPaintEditor::RestoreSettings(const TUserSettings& ASettings) {
  if (const std::optional<TColor> color = ASettings.PaintColor("Foreground")) {
    FUi->FG->SetColor(*color);
    Editor->SetForeGroundColor(*color);
  }
  if (const std::optional<TColor> color = ASettings.PaintColor("Background")) {
    FUi->BG->SetColor(*color);
    Editor->SetBackGroundColor(*color);
  }
  if (const std::optional<int32_t> size = ASettings.PenSize()) ShowNumber(*FUi->PenSize, *size);
}

void TPaintEditor::SaveSettings(TUserSettings& ASettings) const {
  ASettings.SetPaintColor("Foreground", FUi->FG->Color());
  ASettings.SetPaintColor("Background", FUi->BG->Color());
  ASettings.SetPenSize(Editor->PenSize());
}

void TPaintEditor::EditorColorChange() { FUi->FG->SetColor(Editor->ForeGroundColor()); }

void TPaintEditor::EditorAlphaChange() { ShowNumber(*FUi->AlphaEdit, Editor->Alpha()); }

void TPaintEditor::EditorUnseenPaint() {
  FUi->HintLabel->setText("These pixels are transparent (alpha 0), so the colour does not show: "
                          "the alpha pen (A) makes them visible.");
}

// Width by height in map pixels, both ends counted; empty once it ends.
void TPaintEditor::EditorShapeChange() {
  const std::optional<TRect> shape = Editor->Shape();
  FShapeStatus->setText(shape ? QString("%1 \u00d7 %2")
                                    .arg(int64_t{shape->Right} - shape->Left)
                                    .arg(int64_t{shape->Bottom} - shape->Top)
                              : QString());
}

void TPaintEditor::EditorSegmentFailure() {
  QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationName(), "WUMS", QMessageBox::Ok, Editor).exec();
}
