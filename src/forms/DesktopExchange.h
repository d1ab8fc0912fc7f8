#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QWidget;
class TMapContainer;
class TMapDocument;
class TTileSetLibrary;
class TTileView;

// What the main window exchanges with other programs: the clipboard's
// commands and PNG files dropped on it. Copy takes the selected block of the
// view with the keyboard focus (or the one that had it last, the Preview
// before either had it); Paste adds the clipboard's image to the tile sets as
// "Pasted" and shows it whole in the source view; Paste into map pastes it
// through the document, as one step of its history. Every command and every
// drop runs under Guarded: an error ends it and goes to the error box.
class TDesktopExchange : public QObject {
  Q_OBJECT

 public:
  // A file handed on by a drop; may raise.
  using TFileCommand = std::function<void(const QString& AFile)>;
  // What the commands act on; each outlives this object.
  struct TTargets {
    TTileView& Preview;
    TTileView& Source;
    TMapDocument& Document;
    TTileSetLibrary& TileSets;
  };

  TDesktopExchange(const TTargets& ATargets, QObject* AOwner = nullptr);

  // The platform's keys of the three commands, and their triggers.
  void BindActions(QAction& ACopy, QAction& APaste, QAction& APasteIntoMap);
  // Sheets dropped on AList, any number, go to ALoad one after the other,
  // each failing alone.
  void TakeSheetDrops(QWidget& AList, TFileCommand ALoad);
  // One map dropped on any of AWidgets goes to AOpen.
  void TakeMapDrops(std::initializer_list<QWidget*> AWidgets, TFileCommand AOpen);

  void Copy() const;
  void Paste();
  void PasteIntoMap();

 private:
  // The view Copy acts on.
  TTileView& FocusedView() const;
  // ATileSet in the source view, all of it selected, partial tiles too, so
  // that the next exchange places it whole.
  void ShowWhole(const TMapContainer& ATileSet);

  TTargets FTargets;
  TTileView* FLastFocusedView = nullptr;  // one of the two views, once either had the focus
};
