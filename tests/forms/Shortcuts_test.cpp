/*
 * Checks the Keyboard Shortcuts window against the keys that the program's windows really have.
 * ShowShortcuts opens it from the menu action and Listed reads its tree into rows of "command:
 * keys" by section. KeysListed takes the keys out of those rows, while KeysOf collects them from
 * the actions and buttons themselves, so the two sets can be compared. A key added to a window but
 * missing from the list, or listed but gone from the window, makes them differ.
 */
#include "forms/ShortcutsForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QTreeWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/EditForm.h"
#include "forms/MainWindow.h"

using testing::ElementsAre;

namespace {

// Help, Keyboard Shortcuts: the window it shows.
QTreeWidget& ShowShortcuts() {
  Form1->findChild<QAction*>("Shortcuts1")->trigger();
  auto* window = Form1->findChild<QDialog*>("Shortcuts");
  // Throws because the function returns a reference: GoogleTest's ASSERT macros work only in
  // functions that return void.
  if (!window || !window->isVisible()) throw std::runtime_error("no Shortcuts window");
  return Child<QTreeWidget>(*window, "ShortcutList");
}

// The rows under each section: "command: keys".
std::map<std::string, std::vector<std::string>> Listed(QTreeWidget& AList) {
  // A section gets its entry with its first row, so a heading without rows does not appear in the
  // map.
  std::map<std::string, std::vector<std::string>> listed;
  for (int section = 0; section < AList.topLevelItemCount(); ++section) {
    const QTreeWidgetItem& heading = *AList.topLevelItem(section);
    for (int row = 0; row < heading.childCount(); ++row)
      listed[heading.text(0).toStdString()].push_back(
          (heading.child(row)->text(0) + ": " + heading.child(row)->text(1)).toStdString());
  }
  return listed;
}

// Whether AObject belongs to a dialog that AWindow owns (a file dialog, the
// colour dialog, the shortcut window itself) rather than to AWindow.
bool InOwnedDialog(const QObject& AObject, const QWidget& AWindow) {
  // Starts at the object itself and stops before testing AWindow, so AWindow may be a dialog
  // without all its own children counting as foreign.
  for (const QObject* owner = &AObject; owner && owner != &AWindow; owner = owner->parent())
    if (qobject_cast<const QDialog*>(owner)) return true;
  return false;
}

// Every key of AWindow's actions and buttons, found here by type.
std::set<std::string> KeysOf(const QWidget& AWindow) {
  // Keys are written as NativeText, which has to match the form the window shows. Being a set, it
  // holds a key shared by several commands once.
  std::set<std::string> keys;
  // findChildren searches the whole tree, owned dialogs included, hence the filter.
  for (const QAction* action : AWindow.findChildren<QAction*>())
    if (!InOwnedDialog(*action, AWindow))
      for (const QKeySequence& key : action->shortcuts()) keys.insert(key.toString(QKeySequence::NativeText).toStdString());
  for (const QAbstractButton* button : AWindow.findChildren<QAbstractButton*>())
    if (!InOwnedDialog(*button, AWindow) && !button->shortcut().isEmpty())
      keys.insert(button->shortcut().toString(QKeySequence::NativeText).toStdString());
  return keys;
}

// The keys that the rows of a section show.
std::set<std::string> KeysListed(const std::vector<std::string>& ARows) {
  // "Zoom in: Ctrl++, Ctrl+=" gives "Ctrl++, Ctrl+=" after the first ": ", then the two keys
  // "Ctrl++" and "Ctrl+=".
  std::set<std::string> keys;
  for (const std::string& row : ARows)
    for (const QString& key : QString::fromStdString(row).section(": ", 1).split(", ")) keys.insert(key.toStdString());
  return keys;
}

TEST_F(MainWindow, HelpMenuHoldsKeyboardShortcutsAndAbout) {
  QStringList bar;
  for (QAction* menu : Form1->menuBar()->actions()) bar << menu->text();
  EXPECT_EQ(bar.back(), "Help");
  EXPECT_THAT(Find<QMenu>("Help1")->actions(), ElementsAre(Find<QAction>("Shortcuts1"), Find<QAction>("About1")));
  EXPECT_EQ(Find<QAction>("Shortcuts1")->text(), "Keyboard Shortcuts");
}

TEST_F(MainWindow, ShortcutsListEveryKeyOfBothWindowsAndNoOther) {
  const std::map<std::string, std::vector<std::string>> listed = Listed(ShowShortcuts());
  // Comes first because at throws when a section is missing.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(KeysListed(listed.at("Main window")), KeysOf(*Form1));
  EXPECT_EQ(KeysListed(listed.at("Paint editor")), KeysOf(*PaintEditor));
  // A lower bound on the keys found, as the comparison above would also hold for two empty sets.
  EXPECT_GE(KeysOf(*PaintEditor).size(), 9u) << "the six tools, Save&Close, Undo and Redo";
}

TEST_F(MainWindow, ShortcutRowsNameTheCommandsAsPeopleRead) {
  // Contains allows further rows, so a new command does not break this test; a renamed one does.
  const std::map<std::string, std::vector<std::string>> listed = Listed(ShowShortcuts());
  for (const char* row : {"New: Ctrl+N", "Save As: Ctrl+Shift+S", "Save: Ctrl+S", "Select tool: S",
                          "Exchange tool: X", "Zoom the map in: Ctrl++, Ctrl+=", "Zoom the tile set out: Ctrl+-"})
    EXPECT_THAT(listed.at("Main window"), testing::Contains(row));
  for (const char* row : {"Save&Close: Ctrl+Return", "Pen tool: B", "Color picker: I", "Alpha picker: Shift+A",
                          "Fit: Ctrl+9", "100%: Ctrl+0", "Zoom in: Ctrl++, Ctrl+=", "Zoom out: Ctrl+-", "Close: Esc",
                          "Line: L", "Rectangle: U", "Filled rectangle: Shift+U"})
    EXPECT_THAT(listed.at("Paint editor"), testing::Contains(row));
}

// The list is read again at every showing, in the same window.
TEST_F(MainWindow, ShortcutsFollowAChangedKey) {
  QTreeWidget& first = ShowShortcuts();
  // Changed while the window is still open, so the second showing has to refresh rows that already
  // exist.
  Form1->SelectTool->setShortcut(Qt::Key_Q);
  QTreeWidget& second = ShowShortcuts();
  EXPECT_EQ(&first, &second);
  EXPECT_THAT(Listed(second).at("Main window"), testing::Contains("Select tool: Q"));
}

}  // namespace
