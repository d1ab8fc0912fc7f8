#pragma once

#include <initializer_list>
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
  TForm& operator*() const { return *FForm; }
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
// window; its FormCreate runs before the others exist, which it is given
// once they do, and the dialogs are given the main window to centre on.
struct TApplicationForms {
  TApplicationForms() {
    (*MainForm).SetWindows({&*NewSettingsForm, &*AboutForm, &*OpenFormForm, &*PaintEditorForm});
    for (TFormDialog* dialog : std::initializer_list<TFormDialog*>{&*NewSettingsForm, &*AboutForm, &*OpenFormForm})
      dialog->SetMainForm(&*MainForm);
  }
  // The dialogs go first.
  ~TApplicationForms() { (*MainForm).SetWindows({}); }
  TApplicationForms(const TApplicationForms&) = delete;
  TApplicationForms& operator=(const TApplicationForms&) = delete;

  TApplicationForm<TForm1> MainForm{Form1};
  TApplicationForm<TNewSettings> NewSettingsForm{NewSettings};
  TApplicationForm<TAbout> AboutForm{About};
  TApplicationForm<TOpenForm> OpenFormForm{OpenForm};
  TApplicationForm<TPaintEditor> PaintEditorForm{PaintEditor};
};
