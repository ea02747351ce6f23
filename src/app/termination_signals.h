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
  explicit TTerminationSignals(QObject* parent = nullptr);
  ~TTerminationSignals() override;

 signals:
  // Raised once per received signal, from the event loop, never inside the signal handler.
  void terminationRequested(int signalNumber);

 private:
  void readSignal();

  QSocketNotifier* notifier_ = nullptr;
};
