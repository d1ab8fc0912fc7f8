#include "forms/OpenSettings.h"

TOpenForm* OpenForm = nullptr;

TOpenForm::TOpenForm() : TFormDialog(poDefault) { setupUi(this); }
