#include <QFileInfo>
#include <QScreen>

#include "app/application.h"
#include "app/main_window.h"
#include "app/termination_signals.h"
#include "app/update_check.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);

  // Watching from the start: a signal that arrives during start-up is handled once the event
  // loop runs.
  TTerminationSignals termination;

  Tfmain window;
  // SIGTERM (a desktop session logging out) and SIGINT end the program without asking
  // anything: unsaved documents are kept for the next start, the window is destroyed normally
  // and writes its lists.
  QObject::connect(&termination, &TTerminationSignals::terminationRequested, &window,
                   &Tfmain::TerminateWithoutAsking);
  // A window manager maximises the window; without one it still covers the screen.
  window.setGeometry(window.screen()->availableGeometry());
  window.showMaximized();
  window.OfferRecoveredDocuments();
  // Files named on the command line (a file manager's "Open with") open as if dropped.
  QStringList files;
  for (const QString& argument : app.arguments().mid(1)) files << QFileInfo(argument).absoluteFilePath();
  window.OpenDroppedFiles(files);
  // Armed here rather than by the window itself: only the running program checks for updates
  // on its own, never a window that a test builds.
  window.UpdateCheck()->StartTimer();
  app.exec();
  return 0;
}
