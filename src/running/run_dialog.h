#pragma once

#include <QDialog>

#include "project/run_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// "Run As ... ": asks how a file is run. Starts from a configuration, proposes the URL file
// part for an unconfigured file, checks the choice on "Run" (messages through Messages(),
// the dialog stays open) and keeps the server and URL histories of the configuration
// folder ("startURLServers.text", "startURLs.text") whenever it closes, also after Cancel.
class Tfrun final : public QDialog {
  Q_OBJECT

 public:
  // `file` and `documentRoot` are absolute paths; the root ends with '/'. `projectLoaded`
  // enables the "all other files" box.
  Tfrun(const TRunSettings& settings, const QString& file, const QString& documentRoot,
        bool projectLoaded, QWidget* parent = nullptr);

  // The choices as a configuration; meaningful after the dialog was accepted.
  TRunSettings Result() const;

  void done(int result) override;

  QRadioButton* rbphpcli = nullptr;
  QRadioButton* rbphpwebpage = nullptr;
  QPushButton* btnconfigcli = nullptr;
  QWidget* plpage = nullptr;
  QRadioButton* rbdefserver = nullptr;
  QRadioButton* rbexternalserver = nullptr;
  QPushButton* btnconfigserver = nullptr;
  QLabel* lburl = nullptr;
  QComboBox* cmbserver = nullptr;
  QLabel* lburlroot = nullptr;
  QComboBox* cmburl = nullptr;
  QCheckBox* ckbrem = nullptr;
  QCheckBox* ckball = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

 private:
  void BuildControls();
  void FormCreate(const TRunSettings& settings);
  void rbphpcliClick();
  void rbdefserverClick();
  void btnokClick();
  void FormDestroy();

  QString file_;
  QString documentRoot_;
  bool historiesWritten_ = false;
};

// Shows Tfrun modally. On "Run" writes the choices into `settings` and returns true; on
// Cancel returns false and leaves `settings` as it was. Storing the result is the caller's.
bool ShowRunDialog(TRunSettings& settings, const QString& file, const QString& documentRoot,
                   bool projectLoaded, QWidget* parent = nullptr);
