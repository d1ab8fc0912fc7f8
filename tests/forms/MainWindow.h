#pragma once

// The main window as the forms tests drive it: the application's windows
// made as at start-up, answers for the file and count dialogs and for
// message boxes, and the state that a failed command must leave alone.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "forms/ApplicationForms.h"
#include "forms/FormsTesting.h"
#include "forms/Main.h"
#include "forms/OpenSettings.h"
#include "forms/UserSettings.h"
#include "tileset/TileSetLibrary.h"
#include "tileview/MapContainer.h"
#include "tileview/TileView.h"

// Picks the counts by index in OpenForm and presses OK.
inline TModalAnswers::TAnswer ChooseCounts(int AXIndex, int AYIndex) {
  return [=](QWidget& ADialog) {
    ASSERT_EQ(&ADialog, OpenForm);
    OpenForm->XTileCount->setCurrentIndex(AXIndex);
    OpenForm->YTileCount->setCurrentIndex(AYIndex);
    OpenForm->Button1->click();
  };
}

// Checks a message box's text and presses AButton.
inline TModalAnswers::TAnswer Press(QMessageBox::StandardButton AButton, std::string* AText, std::string* ATitle = nullptr) {
  return [=](QWidget& ABox) {
    auto* box = qobject_cast<QMessageBox*>(&ABox);
    ASSERT_TRUE(box);
    *AText = box->text().toStdString();
    if (ATitle) *ATitle = box->windowTitle().toStdString();
    ASSERT_TRUE(box->button(AButton));
    box->button(AButton)->click();
  };
}

// Everything the main window's commands may change, to tell "nothing changed".
struct TState {
  std::vector<std::string> Names;
  std::vector<const TMapContainer*> Containers;
  int SelectedRow;
  TRect PreviewSelection, SourceSelection;
  int32_t PreviewWidth, SourceWidth, PreviewTileSize, SourceTileSize;
  friend bool operator==(const TState&, const TState&) = default;
};

// The application's windows made as at start-up, the main window shown.
class MainWindow : public testing::Test {
 protected:
  // Each test starts as a first start does, whatever tests before it kept.
  MainWindow() {
    TUserSettings().Clear();
    Form1->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1));
  }

  template <class T>
  static T* Find(const char* AName) {
    T* found = Form1->findChild<T*>(AName);
    EXPECT_TRUE(found) << AName;
    return found;
  }

  // Files of the test's own folder.
 public:
  QString Path(const QString& AName) const { return Files.filePath(AName); }
  QString Write(const QString& AName, const TPngImage& AImage) const {
    AImage.SaveToFile(Path(AName).toStdString());
    return Path(AName);
  }
  QString WriteBytes(const QString& AName, const QByteArray& ABytes) const {
    QFile file(Path(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    return Path(AName);
  }

 protected:
 public:
  // Load with the file dialog and the count dialog answered.
  void Load(const QString& AFile, int AXIndex = 15, int AYIndex = 15) {
    TModalAnswers answers;
    answers.Then(ChooseFile(AFile)).Then(ChooseCounts(AXIndex, AYIndex));
    Form1->btnLoad->click();
  }
 protected:
  // Loads AFile with both counts at ACountIndex and shows it in SourceView.
  void LoadAndShow(const QString& AFile, int ACountIndex) {
    Load(AFile, ACountIndex, ACountIndex);
    Form1->NameList->item(Form1->NameList->count() - 1)->setSelected(true);
    Invoke("NameListDblClick");
  }
  TMapContainer& TileSet(int ARow) const {
    return Form1->TileSets().At(ARow);
  }
  void Invoke(const char* AHandler) { ASSERT_TRUE(QMetaObject::invokeMethod(Form1, AHandler)); }

  TState State() const {
    TState state{{}, {}, Form1->NameList->currentRow(), PreviewView->SelectedTile(), SourceView->SelectedTile(),
                 PreviewView->TileMap().Width(), SourceView->TileMap().Width(), PreviewView->TileSize(),
                 SourceView->TileSize()};
    for (int row = 0; row < Form1->NameList->count(); ++row) {
      state.Names.push_back(Form1->NameList->item(row)->text().toStdString());
      state.Containers.push_back(&TileSet(row));
    }
    const QList<QListWidgetItem*> selected = Form1->NameList->selectedItems();
    state.SelectedRow = selected.isEmpty() ? -1 : Form1->NameList->row(selected.front());
    return state;
  }

  QTemporaryDir Files;
  TErrorBoxes Errors;
  TApplicationForms Forms;
};
