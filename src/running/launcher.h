#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "running/php_cli_runner.h"
#include "running/port_waiter.h"
#include "running/web_server_runner.h"

class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TOutputView;
class TPaneAppender;

// Starts scripts and the local web server for the main window and shows their output: PHP
// output in the "PHP CLI Output" pane, the web server's in "Messages", where the launcher also
// says which server started on which address and when it stopped. Owns the current PHP run and
// the current web server (at most one of each; the web server is Apache or PHP's built-in
// server). UI thread only.
class TLauncher final : public QObject {
  Q_OBJECT

 public:
  // The panes and the page control that holds them belong to the window.
  TLauncher(QTabWidget* pcinfo, TOutputView* mmcli, QPlainTextEdit* mmmsg, QWidget* window);
  ~TLauncher() override;

  // Runs `file` through the configured php (ending the run before); `debug` makes Xdebug
  // connect to that listener. Tells the user what is wrong when php or php.ini is missing.
  void RunPhpScript(const QString& file, const std::optional<TXdebugClient>& debug);
  // Starts Apache for `documentRoot` (configuration `name`) unless Apache runs already; a
  // built-in server that runs is stopped first. False, after telling the user, when it cannot
  // be set up.
  bool StartWebServer(const QString& name, const QString& documentRoot);
  // Starts PHP's built-in server (the configured php) on a free port of 127.0.0.1 serving
  // `documentRoot`, unless one runs already for that folder and, when `debug` is given, for
  // that listener; any other web server is stopped first. False, after telling the user, when
  // it cannot be started.
  bool StartBuiltInServer(const QString& documentRoot, const std::optional<TXdebugClient>& debug);
  // Opens `url` in the configured browser; problems are told to the user. While a web server
  // that was just started has not opened its port yet, the URL waits for it (at most a few
  // seconds), so the first page does not meet a refused connection.
  void OpenInBrowser(const QString& url);

  void StopPhpRun();
  void StopWebServer();
  bool PhpRunning() const { return php_ != nullptr; }
  bool WebServerRunning() const { return server_ != nullptr; }
  // The address of the running web server's root ("http://127.0.0.1:PORT/"); empty while none
  // runs.
  QString WebServerUrl() const { return server_ ? serverUrl_ : QString(); }

 signals:
  // A PHP run or the web server started or ended.
  void runningChanged();

 private:
  // The Messages pane's own writing: server output and the launcher's lines.
  void appendMessage(const QString& text, bool firstOfRun);
  void Log(const QString& line);
  // Takes over a runner just made: connects its output and end, starts it and waits for its
  // port. `name` and `url` are what the Messages pane calls it.
  void StartServer(TWebServerRunner* server, const QString& name, const QString& url,
                   const QString& documentRoot, quint16 port);
  void ServerEnded(TWebServerRunner* server);
  void openNow(const QString& url);
  void openWaitingUrls();

  QTabWidget* pcinfo_;
  TPaneAppender* cliOutput_;  // feeds the PHP CLI Output pane
  QPlainTextEdit* mmmsg_;
  QWidget* window_;
  QPointer<TPHPCLIThread> php_;
  QPointer<TWebServerRunner> server_;
  QString serverName_;  // "Apache", "PHP's built-in server"
  QString serverUrl_;
  QString serverRoot_;
  QPointer<TPortWaiter> serverStarting_;  // while the new server's port is not open yet
  QStringList waitingUrls_;
  int writtenEnd_ = -1;  // where appendMessage() last left the Messages pane's text
};
