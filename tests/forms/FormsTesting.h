#pragma once

// What the forms tests share: answering modal windows, dragging files from
// another program, and what the tests of the map's levels share.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/MapTesting.h"

// Answers the modal windows that open, one answer each, in order, from
// inside their own event loops.
class TModalAnswers {
 public:
  using TAnswer = std::function<void(QWidget&)>;

  TModalAnswers() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.setInterval(1);
  }
  ~TModalAnswers() { EXPECT_TRUE(FAnswers.empty()) << FAnswers.size() << " modal windows did not open"; }

  TModalAnswers& Then(TAnswer AAnswer) {
    FAnswers.push_back(std::move(AAnswer));
    FTimer.start();
    return *this;
  }
  // Watches without answers: any modal window that opens is a failure and
  // is closed.
  void Watch() { FTimer.start(); }
  // Every modal window answered so far, by objectName or class.
  const std::vector<std::string>& Seen() const { return FSeen; }

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (FAnswers.empty()) {
      ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className();
      modal->close();
      return;
    }
    const TAnswer answer = std::move(FAnswers.front());
    FAnswers.pop_front();
    if (FAnswers.empty()) FTimer.stop();
    FSeen.push_back(modal->objectName().isEmpty() ? modal->metaObject()->className() : modal->objectName().toStdString());
    answer(*modal);
  }

  QTimer FTimer;
  std::deque<TAnswer> FAnswers;
  std::vector<std::string> FSeen;
};

// The child of that name; raises when there is none.
template <class TChild>
TChild& Child(QObject& AParent, const char* AName) {
  auto* child = AParent.findChild<TChild*>(AName);
  if (!child) throw std::runtime_error(std::string("no ") + AName);
  return *child;
}

// Types AFile into a file dialog and accepts it.
inline TModalAnswers::TAnswer ChooseFile(const QString& AFile) {
  return [AFile](QWidget& ADialog) {
    auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
    ASSERT_TRUE(dialog);
    QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    // A person typing has the focus in the line edit, where the name
    // replaces the file selected in the views; the driver has no focus.
    for (QAbstractItemView* files : dialog->findChildren<QAbstractItemView*>()) files->clearSelection();
    name->setText(AFile);
    // Queued: a question the dialog asks then (replace the file?) opens
    // after this answer, to be answered in its turn.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

// The user's settings live in a fresh folder while it lives.
class TSettingsFolder {
 public:
  TSettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.path()); }
  ~TSettingsFolder() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  TSettingsFolder(const TSettingsFolder&) = delete;
  TSettingsFolder& operator=(const TSettingsFolder&) = delete;

  QString Path() const { return FDir.path(); }

 private:
  QTemporaryDir FDir;
};

// The close box.
inline void CloseBox(QWidget& AWindow) { AWindow.close(); }

// What making the paint editor writes: its FormCreate around the making of
// the editor and its first map of 2 x 2 tiles of 64 pixels.
inline std::vector<std::string> EditorCreationLines() {
  return {"EnterMethod TPaintEditor.FormCreate", "EnterMethod TTileEdit.Create", "LeaveMethod TTileEdit.Create",
          "EnterMethod TTileEdit.NewTileMap", "EnterMethod TTileEdit.SetAlpha", "LeaveMethod TTileEdit.SetAlpha",
          "EnterMethod TTileEdit.SetTileMap", "EnterMethod TTileEdit.UpdateBackground", "Value BG_Width = 105",
          "Value BG_Height = 105", "Value Buffer_Width = 128", "Value Buffer_Height = 128",
          "EnterMethod TTileEdit.SetAlpha", "LeaveMethod TTileEdit.SetAlpha", "LeaveMethod TTileEdit.UpdateBackground",
          "LeaveMethod TTileEdit.SetTileMap", "LeaveMethod TTileEdit.NewTileMap", "EnterMethod TTileEdit.SetUseGrid",
          "LeaveMethod TTileEdit.SetUseGrid", "LeaveMethod TPaintEditor.FormCreate"};
}

// What destroying the paint editor writes: its editor goes inside FormDestroy.
inline std::vector<std::string> EditorDestructionLines() {
  return {"EnterMethod TPaintEditor.FormDestroy", "EnterMethod TTileView.Destroy", "LeaveMethod TTileView.Destroy",
          "LeaveMethod TPaintEditor.FormDestroy"};
}

// Whether a drag's enter and move events were accepted.
struct TDrag {
  bool EnterAccepted = false;
  bool MoveAccepted = false;
};

// A drag of AFiles from a file manager over AWidget, dropped there: the
// enter, a move and the drop, as Qt delivers them. The drop is sent only
// when the enter was accepted, as Qt does.
inline TDrag DragAndDrop(QWidget& AWidget, const QStringList& AFiles) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : AFiles) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  const QPoint at(5, 5);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&AWidget, &enter);
  QDragMoveEvent move(at + QPoint(1, 1), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&AWidget, &move);
  if (enter.isAccepted()) {
    QDropEvent drop(QPointF(at + QPoint(1, 1)), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&AWidget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  }
  return {enter.isAccepted(), move.isAccepted()};
}
