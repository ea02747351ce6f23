#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;
class TFileManager;

// The font and colour buttons of the HTML toolbar, on the active editor's selection: the font
// button wraps it in a font element built by the font dialog, the colour button replaces it
// with a colour chosen in the colour dialog, as "#rrggbb". UI thread only.
class TFontCommands final : public QObject {
  Q_OBJECT

 public:
  TFontCommands(QAbstractButton* btnselectfont, QAbstractButton* btncolor, TFileManager* files,
                QWidget* window);

  // Enables both buttons exactly while an editor is active; run when the program is idle.
  void UpdateActions();

 private:
  void btnselectfontClick();
  void btncolorClick();

  QAbstractButton* btnselectfont_;
  QAbstractButton* btncolor_;
  TFileManager* files_;
  QWidget* window_;
};
