/*
 * Ties a tile view's zoom to keys, a button step and a label. The keys act through the navigator,
 * the button step sets the view's scale directly, and the label is rewritten on the view's
 * ScaleChanged signal.
 */
#include "forms/ZoomControls.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <tuple>

#include "forms/StandardKeys.h"
#include "rtl/ErrorHandler.h"
#include "rtl/FloatFormat.h"
#include "tileview/TileView.h"
#include "tileview/ViewNavigator.h"

void AddZoomKeys(QWidget& AView, TViewNavigator& ANavigator, const QString& AWhat) {
  const std::tuple<QString, QList<QKeySequence>, void (TViewNavigator::*)()> keys[] = {
      {"Zoom the %1 in", StandardKeys(QKeySequence::ZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
       &TViewNavigator::ZoomIn},
      {"Zoom the %1 out", StandardKeys(QKeySequence::ZoomOut), &TViewNavigator::ZoomOut},
      {"Show the %1 at 100 %", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &TViewNavigator::ZoomActualSize},
      {"Fit the %1 in its view", {QKeySequence(Qt::CTRL | Qt::Key_9)}, &TViewNavigator::ZoomToFit}};
  for (const auto& [text, shortcuts, zoom] : keys) {
    auto* action = new QAction(text.arg(AWhat), &AView);
    action->setShortcuts(shortcuts);
    // Fires only while AView itself has the focus, so two views in one window can carry the same
    // keys without making them ambiguous.
    action->setShortcutContext(Qt::WidgetShortcut);
    // ANavigator is the connection's context, so the connection ends with it. The member pointer
    // is copied because keys is gone by the time an action fires.
    QObject::connect(action, &QAction::triggered, &ANavigator,
                     [&ANavigator, zoom = zoom] { Guarded([&] { (ANavigator.*zoom)(); }); });
    AView.addAction(action);
  }
}

void StepScale(TTileView& AView, double AStep) {
  Guarded([&] { AView.SetScale(static_cast<float>(static_cast<double>(AView.Scale()) + AStep)); });
}

void ShowScaleIn(QLabel& ALabel, TTileView& AView) {
  // Sets no text now: the label keeps what it has until the first change.
  QObject::connect(&AView, &TTileView::ScaleChanged, &ALabel, [&ALabel, &AView] {
    ALabel.setText(
        QString::fromStdString(rtl::FloatToStrGeneral(AView.Scale(), QLocale::system().decimalPoint().toStdString())));
  });
}
