#pragma once

#include <memory>

#include "forms/AboutForm.h"
#include "forms/EditForm.h"
#include "forms/Main.h"
#include "forms/NSettings.h"
#include "forms/OpenSettings.h"

// One window of the application, published through its global variable for
// as long as it lives.
template <class TForm>
class TApplicationForm {
 public:
  explicit TApplicationForm(TForm*& AGlobal) : FGlobal(AGlobal), FForm(std::make_unique<TForm>()) {
    FGlobal = FForm.get();
  }
  ~TApplicationForm() {
    FForm.reset();
    FGlobal = nullptr;
  }
  TApplicationForm(const TApplicationForm&) = delete;
  TApplicationForm& operator=(const TApplicationForm&) = delete;

 private:
  TForm*& FGlobal;
  std::unique_ptr<TForm> FForm;
};

// The application's windows, each made once at start-up and reused: made in
// the order of the members, destroyed in the reverse. The first is the main
// window; its FormCreate runs before the others exist.
struct TApplicationForms {
  TApplicationForm<TForm1> MainForm{Form1};
  TApplicationForm<TNewSettings> NewSettingsForm{NewSettings};
  TApplicationForm<TAbout> AboutForm{About};
  TApplicationForm<TOpenForm> OpenFormForm{OpenForm};
  TApplicationForm<TPaintEditor> PaintEditorForm{PaintEditor};
};
