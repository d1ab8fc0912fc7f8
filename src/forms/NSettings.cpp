#include "forms/NSettings.h"

TNewSettings* NewSettings = nullptr;

TNewSettings::TNewSettings() : TFormDialog(poMainFormCenter) { setupUi(this); }
