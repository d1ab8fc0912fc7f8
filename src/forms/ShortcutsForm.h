#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QTreeWidget;

// "Keyboard Shortcuts": the keys of windows' actions and buttons, one
// section a window, read from the windows each time the list is shown, so
// it follows the keys as they are. Rows name the command by the action's
// text (a button's hint), words of a CamelCase name split apart. Dialogs
// that a window owns (file and colour dialogs) are windows of their own and
// are not listed with it.
class TShortcuts : public QDialog {
  Q_OBJECT

 public:
  struct TSection {
    QString Title;
    const QWidget* Window = nullptr;  // none: the section is left out
  };

  explicit TShortcuts(QWidget* AOwner);
  // Lists the keys of ASections and shows the window, not modally.
  void ShowFor(const QList<TSection>& ASections);

 private:
  QTreeWidget* FList;  // "ShortcutList": a row a command, under its window's section
};
