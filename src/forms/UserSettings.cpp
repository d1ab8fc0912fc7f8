#include "forms/UserSettings.h"

#include <QColor>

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
  return "Folders/Save";
}

QString PaintColorKey(const QString& AName) { return "PaintEditor/" + AName; }

}  // namespace

TUserSettings::TUserSettings() : FSettings(QSettings::NativeFormat, QSettings::UserScope, "ZezaRurod", "Brixel") {}

QByteArray TUserSettings::Layout(const QString& AName) const { return FSettings.value(AName).toByteArray(); }

void TUserSettings::SetLayout(const QString& AName, const QByteArray& ALayout) { FSettings.setValue(AName, ALayout); }

QString TUserSettings::LastFolder(TFolder AFolder) const { return FSettings.value(FolderKey(AFolder)).toString(); }

void TUserSettings::SetLastFolder(TFolder AFolder, const QString& AFolderPath) {
  FSettings.setValue(FolderKey(AFolder), AFolderPath);
}

// Stored as "#rrggbb", as a person reading the file expects.
std::optional<TColor> TUserSettings::PaintColor(const QString& AName) const {
  const QColor color = QColor::fromString(FSettings.value(PaintColorKey(AName)).toString());
  if (!color.isValid()) return std::nullopt;
  return RGB(color.red(), color.green(), color.blue());
}

void TUserSettings::SetPaintColor(const QString& AName, TColor AColor) {
  FSettings.setValue(PaintColorKey(AName), QColor(RedOf(AColor), GreenOf(AColor), BlueOf(AColor)).name());
}

std::optional<int32_t> TUserSettings::PenSize() const {
  bool valid = false;
  const int size = FSettings.value("PaintEditor/PenSize").toInt(&valid);
  if (!valid || size < 1) return std::nullopt;
  return size;
}

void TUserSettings::SetPenSize(int32_t ASize) { FSettings.setValue("PaintEditor/PenSize", ASize); }

QStringList TUserSettings::RecentMaps() const { return FSettings.value("RecentMaps").toStringList(); }

void TUserSettings::SetRecentMaps(const QStringList& AFiles) { FSettings.setValue("RecentMaps", AFiles); }
