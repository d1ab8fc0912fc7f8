#pragma once

#include <QString>
#include <optional>

#include "forms/FormDialog.h"
#include "image/SheetGrid.h"
#include "ui_OpenSettings.h"

class TPngImage;
class TSheetPreview;

// The tile-count dialog of the Load command: the grid a sheet is cut into.
// The counts are editable combo boxes whose typed text is read (1 to the
// sheet's pixels that way); the tile size, margin and spacing are spin
// boxes. The fields are linked as TSheetGrid links them: the field being
// typed keeps the user's text, the others show what it sets. While the
// numbers cut no grid that fits, ErrorLabel says why and OK is disabled;
// the preview shows the grid the numbers cut as they change.
class TOpenForm : public TFormDialog, public Ui::TOpenForm {
  Q_OBJECT

 public:
  TOpenForm();

  // The sheet to cut, shown with AGrid (of the sheet's size) in the fields.
  void SetSheet(const TPngImage& ASheet, const TSheetGrid& AGrid);
  // The grid the fields hold; it fits the sheet once the dialog is accepted.
  const TSheetGrid& Grid() const { return FGrid; }
  // The dialog shown for ASheet, offered AOffered: the grid accepted, none
  // when it is closed otherwise.
  std::optional<TSheetGrid> AskGrid(const TPngImage& ASheet, const TSheetGrid& AOffered);

  TSheetPreview* SheetPreview;  // owned through Qt

 public slots:
  // Only a grid that fits is accepted.
  void accept() override;

 private:
  // The typed count in ABox, else why it is no count: AField its name,
  // ASide the sheet's pixels that way.
  static std::optional<int32_t> TypedCount(const QComboBox& ABox, const char* AField, int32_t ASide,
                                           QString& AWhy);
  void CountTyped(QComboBox& ABox);
  // Runs AChange on the grid for a field the user changed, then shows the
  // grid everywhere but in ATyped.
  template <class TChange>
  void Typed(QWidget& ATyped, TChange&& AChange);
  void ShowGrid(const QWidget* ATyped);
  // ErrorLabel, OK and the preview as the grid stands, AWhy first.
  void ShowFit(const QString& AWhy);

  TSheetGrid FGrid{1, 1};
};

extern TOpenForm* OpenForm;
