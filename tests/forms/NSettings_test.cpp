/*
 * Types text into the fields of the new-map dialog and checks whether it takes the numbers or says
 * why it refuses them. Each TNewCase fills the three fields of a fresh dialog, then follows one of
 * two paths: with an empty Refusal the values must read back as typed, otherwise the message, the
 * disabled Button1 and a refused accept are checked. A separate test reads what an untouched
 * dialog offers.
 */
#include "forms/NSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

using testing::HasSubstr;

namespace {

struct TNewCase {
  const char* Name;
  const char* TileSize;  // typed into ComboBox1
  const char* Columns;   // typed into ColumnsEdit
  const char* Rows;
  const char* Refusal;   // a part of ErrorLabel's text; empty for none
};
void PrintTo(const TNewCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class NewSettingsFields : public testing::TestWithParam<TNewCase> {
 protected:
  // Goes through the spin box's inner line edit because setValue takes only numbers and clamps
  // them to the range, so it could not leave a field empty.
  static void Type(QSpinBox& ABox, const char* AText) { ABox.findChild<QLineEdit*>()->setText(AText); }
  TNewSettings Dialog;
};

TEST_P(NewSettingsFields, RefuseWhatMakesNoMapWithoutAllocatingIt) {
  const TNewCase& c = GetParam();
  Dialog.ComboBox1->setEditText(c.TileSize);
  Type(*Dialog.ColumnsEdit, c.Columns);
  Type(*Dialog.RowsEdit, c.Rows);
  const std::string shown = Dialog.ErrorLabel->text().toStdString();
  // Only accepted cases convert their text: std::stoi throws on "big" or an empty string.
  if (*c.Refusal == 0) {
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(Dialog.Button1->isEnabled());
    EXPECT_EQ(Dialog.TileSize(), std::stoi(c.TileSize));
    EXPECT_EQ(Dialog.Columns(), std::stoi(c.Columns));
    EXPECT_EQ(Dialog.Rows(), std::stoi(c.Rows));
    return;
  }
  EXPECT_THAT(shown, HasSubstr(c.Refusal));
  EXPECT_FALSE(Dialog.Button1->isEnabled());
  // Called directly, since a disabled button passes no click on. A QDialog's result is Rejected
  // until something accepts it, so it would change here only if this call went through.
  Dialog.accept();
  EXPECT_EQ(Dialog.result(), QDialog::Rejected) << "the dialog stays open";
  EXPECT_EQ(Dialog.ComboBox1->currentText().toStdString(), c.TileSize) << "the user's text stays";
}

// Several cases sit on either side of a limit. Tiles of 1024 pixels in 64 columns make 65,536
// pixels across and pass, while 65 columns are refused; 16 x 16 of them make 16,384 pixels each
// way and pass, while a 17th row makes 17,408 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewSettingsFields,
    testing::Values(TNewCase{"Offered", "64", "16", "16", ""}, TNewCase{"TypedSize", "24", "40", "7", ""},
                    TNewCase{"Smallest", "1", "1", "1", ""}, TNewCase{"LargestSide", "1024", "64", "1", ""},
                    TNewCase{"AtThePixelLimit", "1024", "16", "16", ""},
                    TNewCase{"SizeZero", "0", "16", "16", "Resolution: a whole number from 1 to 1024"},
                    TNewCase{"SizeTooLarge", "1025", "16", "16", "Resolution: a whole number from 1 to 1024"},
                    TNewCase{"SizeNoNumber", "big", "16", "16", "Resolution: a whole number from 1 to 1024"},
                    TNewCase{"SizeEmpty", "", "16", "16", "Resolution"},
                    TNewCase{"ColumnsEmpty", "16", "", "16", "Columns: a whole number from 1 to 1024"},
                    TNewCase{"RowsEmpty", "16", "16", "", "Rows: a whole number from 1 to 1024"},
                    TNewCase{"TooWide", "1024", "65", "1", "at most 65"},
                    TNewCase{"TooManyPixels", "1024", "16", "17", "16,384 × 17,408 pixels"},
                    TNewCase{"LargestOfAll", "1024", "1024", "1024", "1,048,576 × 1,048,576 pixels"}),
    [](const testing::TestParamInfo<TNewCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(NewSettings, OffersTheFiveSizesAndSixteenBySixteenTiles) {
  TNewSettings dialog;
  QStringList sizes;
  for (int index = 0; index < dialog.ComboBox1->count(); ++index) sizes << dialog.ComboBox1->itemText(index);
  EXPECT_EQ(sizes, (QStringList{"16", "32", "64", "128", "256"}));
  EXPECT_EQ(dialog.Columns(), 16);
  EXPECT_EQ(dialog.Rows(), 16);
  EXPECT_EQ(dialog.ColumnsEdit->minimum(), 1);
  EXPECT_EQ(dialog.RowsEdit->maximum(), 1024);
  EXPECT_EQ(dialog.ErrorLabel->text(), "");
  dialog.CancelButton->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
