#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "running/apache_runner.h"
#include "running/php_cli_runner.h"
#include "running/port_waiter.h"

class QPlainTextEdit;
class QTabWidget;
class QWidget;

// Starts scripts and the local web server for the main window and shows their output: PHP
// output in the "PHP CLI Output" pane, the web server's in "Messages". Owns the current PHP
// run and the current web server (at most one of each). UI thread only.
class TLauncher final : public QObject {
  Q_OBJECT

 public:
  // The panes and the page control that holds them belong to the window.
  TLauncher(QTabWidget* pcinfo, QPlainTextEdit* mmcli, QPlainTextEdit* mmmsg, QWidget* window);
  ~TLauncher() override;

  // Runs `file` through the configured php (ending the run before); `debug` makes Xdebug
  // connect to that listener. Tells the user what is wrong when php or php.ini is missing.
  void RunPhpScript(const QString& file, const std::optional<TXdebugClient>& debug);
  // Starts the default web server for `documentRoot` (configuration `name`) unless one runs.
  // False, after telling the user, when it cannot be set up.
  bool StartWebServer(const QString& name, const QString& documentRoot);
  // Opens `url` in the configured browser; problems are told to the user. While a web server
  // that was just started has not opened its port yet, the URL waits for it (at most a few
  // seconds), so the first page does not meet a refused connection.
  void OpenInBrowser(const QString& url);

  void StopPhpRun();
  void StopWebServer();
  bool PhpRunning() const { return php_ != nullptr; }
  bool WebServerRunning() const { return apache_ != nullptr; }

 private:
  void append(QPlainTextEdit* pane, const QString& text, bool firstOfRun, bool clearFirst);
  void openNow(const QString& url);
  void openWaitingUrls();

  QTabWidget* pcinfo_;
  QPlainTextEdit* mmcli_;
  QPlainTextEdit* mmmsg_;
  QWidget* window_;
  QPointer<TPHPCLIThread> php_;
  QPointer<TApacheServerThread> apache_;
  QPointer<TPortWaiter> serverStarting_;  // while the new server's port is not open yet
  QStringList waitingUrls_;
};
