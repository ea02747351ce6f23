#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TProjectTree;

// "Select a target folder": the folders of a project as a tree whose root "Document Root"
// is the project directory; OK needs a selected folder.
class Tfmove final : public QDialog {
  Q_OBJECT

 public:
  explicit Tfmove(const QString& projectDirectory, QWidget* parent = nullptr);

  // The selected folder's path (the project directory for the root); empty without one.
  QString Result() const;

  QTreeWidget* tvproject = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;
  TProjectTree* tree = nullptr;

 private:
  void btnokClick();
};

// Shows Tfmove; true on OK with the chosen folder in `directory`.
bool ShowMoveDialog(const QString& projectDirectory, QString& directory, QWidget* parent);
