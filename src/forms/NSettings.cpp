/*
 * Turns the new-map fields into a size, or into the reason why they make no map. Refusal passes
 * the fields' numbers to SizeRefusal, which is static so that a size from elsewhere is held to the
 * same rules: first the range of each number, then the pixels of the whole map.
 */
#include "forms/NSettings.h"

#include <QLocale>

#include "image/ImageLimits.h"
#include "rtl/ErrorHandler.h"
#include "rtl/StrToInt.h"

TNewSettings* NewSettings = nullptr;

namespace {

QString RangeMessage(const QString& AField) {
  return QString("%1: a whole number from 1 to %2").arg(AField).arg(TNewSettings::MaxSide);
}

}  // namespace

TNewSettings::TNewSettings() : TCheckedDialog(poMainFormCenter) {
  setupUi(this);
  connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { Guarded([this] { ShowRefusal(); }); });
  Watch(*ColumnsEdit);
  Watch(*RowsEdit);
  ShowRefusalIn(*ErrorLabel, *Button1);
}

void TNewSettings::SetSize(const TUserSettings::TNewMapSize& ASize) {
  // Set as text rather than by index, so that a size outside the list shows too.
  ComboBox1->setCurrentText(QString::number(ASize.TileSize));
  ColumnsEdit->setValue(ASize.Columns);
  RowsEdit->setValue(ASize.Rows);
}

std::optional<TUserSettings::TNewMapSize> TNewSettings::AskSize() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Size();
}

// A text that is no whole number reads as 0, which is out of range.
int32_t TNewSettings::TileSize() const {
  return rtl::StrToIntDef(ComboBox1->currentText().trimmed().toStdString(), 0);
}

// A field that holds no number gives 0, which is out of range.
QString TNewSettings::Refusal() const {
  // While a spin box is empty or half typed, value() still gives its last valid number; without
  // this test that stale number would pass.
  return SizeRefusal({TileSize(), ColumnsEdit->hasAcceptableInput() ? Columns() : 0,
                      RowsEdit->hasAcceptableInput() ? Rows() : 0});
}

// The limit is tested on the sizes alone, before anything is allocated.
QString TNewSettings::SizeRefusal(const TUserSettings::TNewMapSize& ASize) {
  const auto inRange = [](int32_t ANumber) { return ANumber >= 1 && ANumber <= MaxSide; };
  if (!inRange(ASize.TileSize)) return RangeMessage("Resolution");
  if (!inRange(ASize.Columns)) return RangeMessage("Columns");
  if (!inRange(ASize.Rows)) return RangeMessage("Rows");
  // A tile size of 32 with 100 columns gives a width of 3200. Sides can reach 1024 × 1024 =
  // 1048576 pixels, whose product needs 64 bits.
  const int64_t width = int64_t{ASize.TileSize} * ASize.Columns, height = int64_t{ASize.TileSize} * ASize.Rows;
  if (ImageSizeAllowed(width, height)) return QString();
  const QLocale locale;
  return QString("Columns, Rows and Resolution make a map of %1 × %2 pixels: at most %3 pixels across and %4 in all")
      .arg(locale.toString(width), locale.toString(height), locale.toString(MaxImageWidth),
           locale.toString(MaxImagePixels));
}
