#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the thread that created the watcher, so the
// program can leave its event loop and shut down through the normal destruction path (a
// desktop session that logs out sends SIGTERM). At most one watcher exists at a time; the
// handlers are restored to the defaults when it is destroyed.
class TTerminationSignals final : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers without watching yet, for a program that must not lose a signal
  // that comes before the watcher can exist (before the application object): it is kept and
  // reported once a watcher's thread runs an event loop. The watcher calls it itself when
  // nobody did before.
  static void Catch();

  explicit TTerminationSignals(QObject* parent = nullptr);
  ~TTerminationSignals() override;

  // Whether a signal has been reported since the watcher exists.
  bool Requested() const { return requested_; }

 signals:
  // Raised once per received signal, from an event loop (the program's own or a message
  // box's), never inside the signal handler.
  void terminationRequested(int signalNumber);

 private:
  void readSignal();

  QSocketNotifier* notifier_ = nullptr;
  bool requested_ = false;
};
