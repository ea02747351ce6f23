#include <QScreen>

#include "app/application.h"
#include "app/main_window.h"
#include "app/termination_signals.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);

  // SIGTERM (a desktop session logging out) and SIGINT leave the event loop without asking
  // anything, so the window is destroyed normally and writes its lists.
  TTerminationSignals termination;
  QObject::connect(&termination, &TTerminationSignals::terminationRequested, &app,
                   [] { QCoreApplication::exit(0); });

  Tfmain window;
  // A window manager maximises the window; without one it still covers the screen.
  window.setGeometry(window.screen()->availableGeometry());
  window.showMaximized();
  app.exec();
  return 0;
}
