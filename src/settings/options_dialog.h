#pragma once

#include <QDialog>

#include "settings/options_checks.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// The options dialog: the external programs (php, the language server), the Xdebug connection (read
// from and saved to php.ini) and how much of each variable it sends, the browser, the extension
// lists, what happens at start and the colour theme. Created for each use and shown modally; OK
// writes Settings.ini, assigns `appSettings` and applies the colour theme, Cancel changes nothing.
// Controls carry their given names as member and objectName.
class Tfoptions : public QDialog {
  Q_OBJECT

 public:
  // `startPage`: 1 opens on "xDebug", 2 on "Default Web Server", any other on "PHP Settings".
  explicit Tfoptions(int startPage = 0, QWidget* parent = nullptr);

  // What the boxes hold, as typed.
  TOptionsValues Values() const;

  QTabWidget* pcoptions;
  QWidget* stphp;
  QWidget* stxdebug;
  QWidget* tsapache;
  QWidget* tswebbrowser;
  QWidget* tsfileext;
  QWidget* tsstartup;
  QWidget* tsappearance;

  QLineEdit* edtphpexe;
  QPushButton* btnphpexe;
  QLineEdit* edtphpini;
  QPushButton* btnphpini;
  QLineEdit* edtphpmanual;
  QPushButton* btnphpmanual;
  QPushButton* btndetect;
  // The language server's command line; empty runs the intelephense the build installed.
  QLineEdit* edtlanguageserver;

  QPushButton* sButton6;  // "Reload from php.ini"
  QLineEdit* edtxdll;
  QPushButton* btnxdll;
  QLineEdit* edtxserver;
  // Shown while the host is one that other machines may reach (ListenAddressWarning).
  QLabel* lblxserverwarning;
  QLineEdit* edtxport;
  QPushButton* sButton7;  // "Save Change to php.ini"
  // How much of each variable Xdebug sends at a break (Settings.ini, not php.ini).
  QSpinBox* spnmaxchildren;
  QSpinBox* spnmaxdepth;
  QSpinBox* spnmaxdata;
  QLineEdit* edtignoredpaths;
  QCheckBox* chkmultiplesessions;

  QRadioButton* rbbuiltinserver;
  QRadioButton* rbapacheserver;
  QLineEdit* edtapacheexe;
  QPushButton* btnapacheexe;
  QLineEdit* edtapacheconf;
  QPushButton* btnapacheconf;
  QLineEdit* edtapacheport;
  QCheckBox* chkstartapache;

  QRadioButton* rbdefault;
  QRadioButton* rbfirefox;
  QRadioButton* rbchrome;
  QRadioButton* rbcustom;
  QLineEdit* edtbrowsercmd;

  QLineEdit* edtphpext;
  QLineEdit* edtprojectext;

  QCheckBox* chkrestoresession;
  QComboBox* cmbtheme;  // System, Light, Dark: the order of TColourTheme

  QPushButton* sButton1;  // "OK"
  QPushButton* btncancel;

 public slots:
  void sButton1Click();
  void btncancelClick();
  void edtphpiniChange();
  void edtxserverChange();
  void sButton6Click();
  void sButton7Click();
  void btndetectClick();
  void btnphpexeClick();
  void btnphpiniClick();
  void btnphpmanualClick();
  void btnxdllClick();
  void btnapacheexeClick();
  void btnapacheconfClick();

 private:
  // The browser buttons, and the Selected number each stands for.
  QList<QRadioButton*> BrowserButtons() const;
  int BrowserNumber(const QRadioButton* button) const;
  void BuildPages();
  void BuildPhpPage();
  void BuildXdebugPage();
  QGroupBox* LimitsBox();
  void BuildApachePage();
  void BuildWebBrowserPage();
  void BuildFileExtensionsPage();
  void BuildStartupPage();
  void BuildAppearancePage();
  void FormCreate();
  void ReloadXdebugBoxes();
  void PhpAutoFillFrom(const QString& chosen);
  void ApacheAutoFillFrom(const QString& chosen);
  QString ChooseFile(QLineEdit* box, const QString& suffix, const QStringList& filters);
  // Detect's proposal; `report` shows what was found and written.
  void Detect(bool report);
  QLineEdit* BoxOf(TOptionsField field) const;
};

// Shows a new options dialog modally on `startPage`; true when it was closed with OK.
bool ShowOptionsDialog(int startPage, QWidget* parent = nullptr);
