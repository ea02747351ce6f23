// Start-up to the first painted main window, for bench/startup.sh: the same application object
// and window as the program, ended by the window's first paint.
#include <QEvent>

#include "app/application.h"
#include "app/main_window.h"

namespace {

class TFirstPaint final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QCoreApplication::exit(0);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  Tfmain window(nullptr, Tfmain::TStart::WindowFirst);
  TFirstPaint firstPaint;
  window.installEventFilter(&firstPaint);
  window.showMaximized();
  return app.exec();
}
