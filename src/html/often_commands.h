#pragma once

#include <QObject>

class QToolButton;
class QWidget;
class TFileManager;
class TOftenBox;

// The often-used texts of the HTML toolbar: fills the box from the list file, puts the chosen
// entry's text into the active editor (a long text after a last look in the text dialog) and
// opens the list's editor. UI thread only.
class TOftenCommands final : public QObject {
  Q_OBJECT

 public:
  // Loads the box at once.
  TOftenCommands(TOftenBox* cmboften, QToolButton* btnoften, TFileManager* files, QWidget* window);

  // Replaces the box's list with the file's entries when the file exists, and shows the prompt.
  void LoadItems();

 private:
  void cmboftenCloseUp();
  void btnoftenClick();

  TOftenBox* cmboften_;
  TFileManager* files_;
  QWidget* window_;
};
