/*
 * Lets the user cut a sheet into tiles through five linked fields that all edit one grid, FGrid. A
 * valid change goes through Typed, which alters FGrid and has ShowGrid write the resulting numbers
 * into the other fields; ShowFit then sets the error text, the OK button and the preview. SetSheet
 * has to run before the fields are used, as it supplies the grid and the spin boxes' ranges;
 * AskGrid does so before each showing.
 */
#include "forms/OpenSettings.h"

#include <QSignalBlocker>
#include <algorithm>

#include "forms/SheetPreview.h"
#include "rtl/ErrorHandler.h"

TOpenForm* OpenForm = nullptr;

namespace {

void ShowCount(QComboBox& ABox, int32_t ACount) {
  // Unblocked, the new text would come back through CountTyped and change the grid while it is
  // being shown.
  const QSignalBlocker quiet(&ABox);
  const QString text = QString::number(ACount);
  // A count that is not in the list gives index -1, which clears the text; hence the text is set
  // afterwards.
  ABox.setCurrentIndex(ABox.findText(text));
  ABox.setEditText(text);
}

void ShowNumber(QSpinBox& AEdit, int32_t ANumber) {
  const QSignalBlocker quiet(&AEdit);
  AEdit.setValue(ANumber);
}

}  // namespace

TOpenForm::TOpenForm() : TFormDialog(poDefault) {
  setupUi(this);
  SheetPreview = new TSheetPreview(this);
  SheetPreview->setObjectName("SheetPreview");
  SheetPreview->setGeometry(280, 8, 384, 384);
  for (QComboBox* box : {XTileCount, YTileCount})
    connect(box, &QComboBox::editTextChanged, this, [this, box] { CountTyped(*box); });
  connect(TileSizeEdit, &QSpinBox::valueChanged, this,
          [this](int AValue) { Typed(*TileSizeEdit, [&] { FGrid.SetTileSize(AValue); }); });
  connect(MarginEdit, &QSpinBox::valueChanged, this,
          [this](int AValue) { Typed(*MarginEdit, [&] { FGrid.SetMargin(AValue); }); });
  connect(SpacingEdit, &QSpinBox::valueChanged, this,
          [this](int AValue) { Typed(*SpacingEdit, [&] { FGrid.SetSpacing(AValue); }); });
}

// Every field reaches from 0 (a tile size of 0 is what too many columns
// leave, shown as it is) to the longer side: the refusal tells the user
// when a number is too large for the shorter one.
void TOpenForm::SetSheet(const TPngImage& ASheet, const TSheetGrid& AGrid) {
  FGrid = AGrid;
  const int32_t longer = std::max(AGrid.SheetWidth(), AGrid.SheetHeight());
  for (QSpinBox* edit : {TileSizeEdit, MarginEdit, SpacingEdit}) {
    // Narrowing the range may clamp a value left from the previous sheet, and its signal would
    // then alter the new grid.
    const QSignalBlocker quiet(edit);
    edit->setRange(0, longer);
  }
  SheetPreview->SetSheet(ASheet);
  ShowGrid(nullptr);
}

std::optional<TSheetGrid> TOpenForm::AskGrid(const TPngImage& ASheet, const TSheetGrid& AOffered) {
  SetSheet(ASheet, AOffered);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return FGrid;
}

std::optional<int32_t> TOpenForm::TypedCount(const QComboBox& ABox, const char* AField, int32_t ASide,
                                             QString& AWhy) {
  bool number = false;
  const int count = ABox.currentText().trimmed().toInt(&number, 10);
  // Empty text, a fraction or a number too large for int leaves number false.
  if (number && count >= 1 && count <= ASide) return count;
  AWhy = QString("%1 must be a whole number from 1 to %2").arg(AField).arg(ASide);
  return std::nullopt;
}

// Text that is no count leaves the grid as it was and refuses it.
void TOpenForm::CountTyped(QComboBox& ABox) {
  Guarded([&] {
    const bool x = &ABox == XTileCount;
    QString why;
    const std::optional<int32_t> count =
        TypedCount(ABox, x ? "X" : "Y", x ? FGrid.SheetWidth() : FGrid.SheetHeight(), why);
    if (!count) return ShowFit(why);
    Typed(ABox, [&] { x ? FGrid.SetCountX(*count) : FGrid.SetCountY(*count); });
  });
}

template <class TChange>
void TOpenForm::Typed(QWidget& ATyped, TChange&& AChange) {
  Guarded([&] {
    AChange();
    ShowGrid(&ATyped);
  });
}

void TOpenForm::ShowGrid(const QWidget* ATyped) {
  const TSheetGrid::TNumbers& numbers = FGrid.Numbers();
  // The field being typed is left alone: a count typed as "08" would otherwise become "8" under
  // the user's cursor.
  if (ATyped != XTileCount) ShowCount(*XTileCount, numbers.CountX);
  if (ATyped != YTileCount) ShowCount(*YTileCount, numbers.CountY);
  if (ATyped != TileSizeEdit) ShowNumber(*TileSizeEdit, numbers.TileSize);
  if (ATyped != MarginEdit) ShowNumber(*MarginEdit, numbers.Margin);
  if (ATyped != SpacingEdit) ShowNumber(*SpacingEdit, numbers.Spacing);
  ShowFit(QString::fromStdString(FGrid.Refusal()));
}

void TOpenForm::ShowFit(const QString& AWhy) {
  ErrorLabel->setText(AWhy.isEmpty() ? QString() : AWhy + ".");
  Button1->setEnabled(AWhy.isEmpty());
  // Refused numbers are drawn too, marked as not fitting; after text that is no count, these are
  // the last numbers the grid held.
  SheetPreview->SetGrid(FGrid.Numbers(), AWhy.isEmpty());
}

void TOpenForm::accept() {
  // The button's state is the result of the last ShowFit, so a call that does not come from the
  // button is held to it as well.
  if (Button1->isEnabled()) TFormDialog::accept();
}
