/*
 * Typed access to one QSettings object, with getters and setters paired by key. Colours and groups
 * of numbers are stored as text and checked on the way back in, so an edited value comes out as
 * none rather than as a wrong one. Groups of numbers go through SetNumbers and Numbers, which know
 * only positions: a setter and its getter must agree on the order.
 */
#include "forms/UserSettings.h"

#include <QColor>
#include <QWidget>

namespace {

QString FolderKey(TUserSettings::TFolder AFolder) {
  switch (AFolder) {
    case TUserSettings::TFolder::Load:
      return "Folders/Load";
    case TUserSettings::TFolder::Open:
      return "Folders/Open";
    case TUserSettings::TFolder::Save:
      break;
  }
  // Save is answered after the switch, so that the function returns a key on every path.
  return "Folders/Save";
}

QString PaintColorKey(const QString& AName) { return "PaintEditor/" + AName; }

// "#rrggbb" for an opaque colour, as a person reading the file expects, and
// "#aarrggbb" otherwise.
QString ColourText(TPaintColour AColour) {
  const QColor color(RedOf(AColour.Colour), GreenOf(AColour.Colour), BlueOf(AColour.Colour), AColour.Alpha);
  return color.name(AColour.Alpha == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Takes whatever QColor can read, colour names included; text without an alpha reads as opaque.
std::optional<TPaintColour> ColourOf(const QString& AText) {
  const QColor color = QColor::fromString(AText);
  if (!color.isValid()) return std::nullopt;
  return TPaintColour{RGB(color.red(), color.green(), color.blue()), static_cast<uint8_t>(color.alpha())};
}

// A sheet of 256 by 192 pixels has the key "SheetGrids/256x192", so sheets of the same size share
// one remembered grid.
QString SheetGridKey(int32_t AWidth, int32_t AHeight) { return QString("SheetGrids/%1x%2").arg(AWidth).arg(AHeight); }

}  // namespace

TUserSettings::TUserSettings() : FSettings(QSettings::NativeFormat, QSettings::UserScope, "ZezaRurod", "Brixel") {}

QByteArray TUserSettings::Layout(const QString& AName) const { return FSettings.value(AName).toByteArray(); }

void TUserSettings::SetLayout(const QString& AName, const QByteArray& ALayout) { FSettings.setValue(AName, ALayout); }

// The normal geometry as "left top width height", within the coordinates a
// widget takes, so that no edge overflows.
TWindowPlacement TUserSettings::WindowPlacement(const QString& AName) const {
  // The three parts are read apart from each other: a spoilt one keeps its default and the others
  // still count.
  TWindowPlacement placement;
  if (const auto numbers = Numbers(AName + "/Normal", 4, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
    const std::vector<int32_t>& n = *numbers;
    // Left and top may be negative, as on a screen to the left of the main one, but a size must be
    // positive.
    if (n[2] > 0 && n[3] > 0) placement.Normal = QRect(n[0], n[1], n[2], n[3]);
  }
  placement.Maximized = FSettings.value(AName + "/Maximized").toBool();
  bool valid = false;
  const double scale = FSettings.value(AName + "/Scale").toDouble(&valid);
  // The comparison turns away zero, negative numbers and NaN.
  if (valid && scale > 0) placement.Scale = scale;
  return placement;
}

void TUserSettings::SetWindowPlacement(const QString& AName, const TWindowPlacement& APlacement) {
  const QRect& normal = APlacement.Normal;
  SetNumbers(AName + "/Normal", {normal.left(), normal.top(), normal.width(), normal.height()});
  FSettings.setValue(AName + "/Maximized", APlacement.Maximized);
  FSettings.setValue(AName + "/Scale", APlacement.Scale);
}

QString TUserSettings::LastFolder(TFolder AFolder) const { return FSettings.value(FolderKey(AFolder)).toString(); }

void TUserSettings::SetLastFolder(TFolder AFolder, const QString& AFolderPath) {
  FSettings.setValue(FolderKey(AFolder), AFolderPath);
}

std::optional<TPaintColour> TUserSettings::PaintColor(const QString& AName) const {
  return ColourOf(FSettings.value(PaintColorKey(AName)).toString());
}

void TUserSettings::SetPaintColor(const QString& AName, TPaintColour AColor) {
  FSettings.setValue(PaintColorKey(AName), ColourText(AColor));
}

std::optional<bool> TUserSettings::PaintAlpha() const {
  const QString text = FSettings.value("PaintEditor/PaintAlpha").toString();
  // Compared as text because toBool would read a missing value as false, and the caller could not
  // tell "off" from "never set".
  if (text != "true" && text != "false") return std::nullopt;
  return text == "true";
}

void TUserSettings::SetPaintAlpha(bool AOn) { FSettings.setValue("PaintEditor/PaintAlpha", AOn ? "true" : "false"); }

std::vector<TPaintColour> TUserSettings::RecentColours() const {
  std::vector<TPaintColour> colours;
  // The limit counts the colours that could be read, so an unreadable entry does not use up a
  // place.
  for (const QString& text : FSettings.value("PaintEditor/RecentColours").toStringList())
    if (const std::optional<TPaintColour> colour = ColourOf(text); colour && colours.size() < RecentColourLimit)
      colours.push_back(*colour);
  return colours;
}

void TUserSettings::SetRecentColours(const std::vector<TPaintColour>& AColours) {
  QStringList texts;
  for (const TPaintColour& colour : AColours) texts << ColourText(colour);
  FSettings.setValue("PaintEditor/RecentColours", texts);
}

std::optional<int32_t> TUserSettings::PenSize() const {
  // A single number is read as a group of one, which brings the same checks; a size below 1 reads
  // as none.
  const auto size = Numbers("PaintEditor/PenSize", 1, 1);
  if (!size) return std::nullopt;
  return size->front();
}

void TUserSettings::SetPenSize(int32_t ASize) { FSettings.setValue("PaintEditor/PenSize", ASize); }

// Only the words the settings write: any other text is not a switch.
std::optional<bool> TUserSettings::PaintGrid() const {
  const QString text = FSettings.value("PaintEditor/Grid").toString();
  if (text != "true" && text != "false") return std::nullopt;
  return text == "true";
}

// A bool turned to text is "true" or "false", the very words PaintGrid accepts.
void TUserSettings::SetPaintGrid(bool AOn) { FSettings.setValue("PaintEditor/Grid", AOn); }

QStringList TUserSettings::RecentMaps() const { return FSettings.value("RecentMaps").toStringList(); }

void TUserSettings::SetRecentMaps(const QStringList& AFiles) { FSettings.setValue("RecentMaps", AFiles); }

std::optional<TSheetGrid::TNumbers> TUserSettings::SheetGrid(int32_t AWidth, int32_t AHeight) const {
  // Zero is allowed for all five numbers, as a sheet may have no margin or spacing; whether they
  // make a usable grid is not checked here.
  const auto numbers = Numbers(SheetGridKey(AWidth, AHeight), 5, 0);
  if (!numbers) return std::nullopt;
  const std::vector<int32_t>& n = *numbers;
  return TSheetGrid::TNumbers{n[0], n[1], n[2], n[3], n[4]};
}

void TUserSettings::SetSheetGrid(int32_t AWidth, int32_t AHeight, const TSheetGrid::TNumbers& ANumbers) {
  // The order in which SheetGrid fills TNumbers; changing one side alone would mix up the numbers
  // of grids already stored.
  SetNumbers(SheetGridKey(AWidth, AHeight),
             {ANumbers.CountX, ANumbers.CountY, ANumbers.TileSize, ANumbers.Margin, ANumbers.Spacing});
}

TSheetGridMemory::TStore TUserSettings::SheetGridStore() {
  // Each call makes its own TUserSettings and captures nothing, so the store may outlive the
  // object it was asked from.
  return {[](int32_t AWidth, int32_t AHeight) { return TUserSettings().SheetGrid(AWidth, AHeight); },
          [](int32_t AWidth, int32_t AHeight, const TSheetGrid::TNumbers& ANumbers) {
            TUserSettings().SetSheetGrid(AWidth, AHeight, ANumbers);
          }};
}

std::optional<TUserSettings::TNewMapSize> TUserSettings::NewMapSize() const {
  // Tile size, columns and rows, each at least 1, in the order SetNewMapSize writes.
  const auto numbers = Numbers("New/Size", 3, 1);
  if (!numbers) return std::nullopt;
  return TNewMapSize{(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

void TUserSettings::SetNewMapSize(const TNewMapSize& ASize) {
  SetNumbers("New/Size", {ASize.TileSize, ASize.Columns, ASize.Rows});
}

std::optional<std::vector<int32_t>> TUserSettings::Numbers(const QString& AKey, int ACount, int32_t AMinimum,
                                                           int32_t AMaximum) const {
  // Extra spaces do no harm, but the count must match: "16 20" read as three numbers gives none.
  const QStringList texts = FSettings.value(AKey).toString().split(' ', Qt::SkipEmptyParts);
  if (texts.size() != ACount) return std::nullopt;
  std::vector<int32_t> numbers;
  for (const QString& text : texts) {
    bool valid = false;
    const int number = text.toInt(&valid);
    // One bad number rejects the whole group, since a partial one would shift meanings; toInt also
    // reports a number too large for an int as invalid.
    if (!valid || number < AMinimum || number > AMaximum) return std::nullopt;
    numbers.push_back(number);
  }
  return numbers;
}

void TUserSettings::SetNumbers(const QString& AKey, const std::vector<int32_t>& ANumbers) {
  QStringList texts;
  for (int32_t number : ANumbers) texts << QString::number(number);
  FSettings.setValue(AKey, texts.join(' '));
}
