#include <QFileInfo>
#include <QScreen>

#include "app/after_first_paint.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/termination_signals.h"
#include "app/update_check.h"

int main(int argc, char** argv) {
  // First of all, so that a signal during start-up is kept until it can be handled.
  TTerminationSignals::Catch();
  TApplication app(argc, argv);
  TTerminationSignals termination;
  // During start-up a request leaves every event loop: a message box that start-up shows
  // closes (one shown later returns at once, unanswered), and the steps after it are left out.
  QObject::connect(&termination, &TTerminationSignals::terminationRequested, &app,
                   [] { QCoreApplication::exit(0); });
  const auto startingUp = [&termination] { return !termination.Requested(); };

  // The window is drawn before the rest of start-up, which the user then sees happen in it.
  Tfmain window(nullptr, Tfmain::TStart::WindowFirst);
  bool running = false;  // start-up is complete; the window handles a termination request
  const auto startUp = [&] {
    window.FinishStart();
    if (startingUp()) window.OfferRecoveredDocuments();
    // After the recovered documents, which are then placed rather than opened twice, and
    // before the command line's files, which are the ones asked for now and end up active.
    if (startingUp()) window.RestoreSession();
    if (startingUp()) {
      // Files named on the command line (a file manager's "Open with") open as if dropped.
      QStringList files;
      for (const QString& argument : app.arguments().mid(1)) {
        files << QFileInfo(argument).absoluteFilePath();
      }
      window.OpenDroppedFiles(files);
    }
    if (!startingUp()) return;  // the event loop is being left; main ends the program
    // SIGTERM (a desktop session logging out) and SIGINT end the program without asking
    // anything, whenever they come: unsaved documents are kept for the next start, the window
    // is destroyed normally and writes its lists.
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, &window,
                     &Tfmain::TerminateWithoutAsking);
    // Armed here rather than by the window itself: only the running program checks for
    // updates on its own, never a window that a test builds.
    window.UpdateCheck()->StartTimer();
    running = true;
  };
  if (startingUp()) {
    // A window manager maximises the window; without one it still covers the screen.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    new TAfterFirstPaint(&window, startUp);
    app.exec();
  }
  // A request that came before start-up was complete ends the program here, as one that comes
  // later does through the window.
  if (!running && termination.Requested()) window.TerminateWithoutAsking();
  return 0;
}
