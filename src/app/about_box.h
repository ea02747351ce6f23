#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: the product with its version, what it is built on, the machine's memory and
// two links to the product site. Created for one display. Controls carry their given names as
// member and objectName.
class Tfabout final : public QDialog {
  Q_OBJECT

 public:
  explicit Tfabout(QWidget* parent = nullptr);

  QLabel* lbversion;
  QPlainTextEdit* mmcredits;
  QLabel* lbmemory;
  QPushButton* btnhome;    // "Visit Home"
  QPushButton* btndonate;  // "Donate"
};

// Creates the about box, shows it modally over `parent` and destroys it.
void ShowAboutBox(QWidget* parent);
