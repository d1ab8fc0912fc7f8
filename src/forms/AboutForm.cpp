/*
 * Builds the about box's widgets from its generated form at construction.
 */
#include "forms/AboutForm.h"

TAbout* About = nullptr;

TAbout::TAbout() : TFormDialog(poMainFormCenter) { setupUi(this); }
