#pragma once

class QLabel;
class QString;
class QWidget;
class TTileView;
class TViewNavigator;

// The zoom controls of a tile view beside those of its navigator: keys, a
// button's step and the label that shows the scale.

// The zoom keys of AView, as actions of it that work while it has the focus:
// Ctrl++ (Ctrl+= too) and Ctrl+- step through the zoom levels about its
// centre, Ctrl+0 shows it at 100 %, Ctrl+9 fits its map in it. ANavigator
// zooms AView; AWhat names the view in the actions' texts ("Zoom the map
// in"), which the list of keys shows.
void AddZoomKeys(QWidget& AView, TViewNavigator& ANavigator, const QString& AWhat);
// One press of a zoom button: AView's scale plus AStep, added in double
// precision; an error goes to the error handler.
void StepScale(TTileView& AView, double AStep);
// ALabel shows AView's scale from now on, in the general format with the
// system's decimal point, as each change of it comes.
void ShowScaleIn(QLabel& ALabel, TTileView& AView);
