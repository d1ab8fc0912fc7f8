/*
 * ShowFor rebuilds the whole list from the live windows: it walks each section's window for
 * actions and buttons that have keys, turns them into rows of plain text, sorts these and hangs
 * them under a bold heading. The rows hold text only and no pointer to the action or button they
 * came from, so a later change in a window shows at the next ShowFor.
 */
#include "forms/ShortcutsForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Equality is over the shown texts, which is how a command met twice is found; the same command
// with other keys still gets a row of its own.
struct TShortcutRow {
  QString Command, Keys;
  friend bool operator==(const TShortcutRow&, const TShortcutRow&) = default;
};

// The window whose key AObject serves: that of the nearest widget it belongs
// to; a menu counts as part of the window it drops from.
const QWidget* WindowOf(const QObject& AObject) {
  const QObject* owner = &AObject;
  while (owner && !owner->isWidgetType()) owner = owner->parent();
  // An action with no widget among its owners belongs to no window and so matches none.
  if (!owner) return nullptr;
  // A menu is a window of its own, so the loop climbs from submenu to menu until it reaches the
  // window that holds them.
  const QWidget* window = static_cast<const QWidget*>(owner)->window();
  while (qobject_cast<const QMenu*>(window) && window->parentWidget()) window = window->parentWidget()->window();
  return window;
}

// "ColorPicker" reads "Color picker"; text with spaces stays as it is.
QString Words(const QString& AName) {
  if (AName.contains(' ')) return AName;
  QString words;
  for (qsizetype index = 0; index < AName.size(); ++index) {
    const QChar letter = AName[index];
    // A space goes only between a small letter and a capital, so a run of capitals holds together:
    // "RGBColor" stays as it is.
    const bool wordStart = index > 0 && letter.isUpper() && AName[index - 1].isLower();
    words += wordStart ? QString(' ') + letter.toLower() : QString(letter);
  }
  return words;
}

QString KeysText(const QList<QKeySequence>& AKeys) {
  QStringList keys;
  for (const QKeySequence& key : AKeys) keys << key.toString(QKeySequence::NativeText);
  return keys.join(", ");
}

// The actions and buttons of AWindow with keys, by command in alphabetical
// order (the object tree's order is not the one on screen); a command met
// twice is listed once.
QList<TShortcutRow> ShortcutRows(const QWidget& AWindow) {
  QList<TShortcutRow> rows;
  const auto add = [&rows](const QString& ACommand, const QList<QKeySequence>& AKeys) {
    const TShortcutRow row{Words(ACommand), KeysText(AKeys)};
    if (!rows.contains(row)) rows << row;
  };
  // findChildren also descends into the dialogs AWindow owns; comparing the window keeps their
  // actions out.
  for (const QAction* action : AWindow.findChildren<QAction*>())
    if (!action->shortcuts().isEmpty() && WindowOf(*action) == &AWindow) add(action->iconText(), action->shortcuts());
  for (const QAbstractButton* button : AWindow.findChildren<QAbstractButton*>())
    if (!button->shortcut().isEmpty() && button->window() == &AWindow)
      add(button->toolTip().isEmpty() ? button->text() : button->toolTip(), {button->shortcut()});
  // Names that differ only in case count as equal and keep the order they were found in, actions
  // before buttons.
  std::stable_sort(rows.begin(), rows.end(), [](const TShortcutRow& A, const TShortcutRow& B) {
    return A.Command.compare(B.Command, Qt::CaseInsensitive) < 0;
  });
  return rows;
}

}  // namespace

TShortcuts::TShortcuts(QWidget* AOwner) : QDialog(AOwner), FList(new QTreeWidget(this)) {
  setObjectName("Shortcuts");
  setWindowTitle("Keyboard Shortcuts");
  FList->setObjectName("ShortcutList");
  FList->setHeaderLabels({"Command", "Keys"});
  FList->setRootIsDecorated(false);
  // With neither arrows nor expanding by hand, the rows are reachable only because ShowFor expands
  // the sections.
  FList->setItemsExpandable(false);
  FList->setSelectionMode(QAbstractItemView::NoSelection);
  FList->setFocusPolicy(Qt::NoFocus);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList);
  layout->addWidget(buttons);
  resize(420, 460);
}

void TShortcuts::ShowFor(const QList<TSection>& ASections) {
  FList->clear();
  for (const TSection& section : ASections) {
    if (!section.Window) continue;
    auto* heading = new QTreeWidgetItem(FList, {section.Title});
    // Spanning is a setting of the tree's view, so the heading must already be in FList, as its
    // constructor sees to.
    heading->setFirstColumnSpanned(true);
    QFont bold = heading->font(0);
    bold.setBold(true);
    heading->setFont(0, bold);
    for (const TShortcutRow& row : ShortcutRows(*section.Window)) new QTreeWidgetItem(heading, {row.Command, row.Keys});
  }
  FList->expandAll();
  // After expanding, so that the rows under the headings count towards the width.
  FList->resizeColumnToContents(0);
  show();
  // A list already open behind other windows comes to the front.
  raise();
  activateWindow();
}
