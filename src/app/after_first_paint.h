#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs one step of start-up as soon as the window's first picture is drawn: once, from the
// event loop, at its next pass after the window's first paint, so that the work of the step
// does not keep the window blank. A window that is shown but not drawn (mapped on another
// desktop) gets the step after kFallbackMs all the same; a window closed before either gets it
// before its close is handled. Owned by the window (dropped with it,
// the step then never runs); it deletes itself once the step has run. UI thread only.
class TAfterFirstPaint final : public QObject {
 public:
  static constexpr int kFallbackMs = 500;

  TAfterFirstPaint(QWidget* window, std::function<void()> step);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run();

  QWidget* window_;
  std::function<void()> step_;
  bool painted_ = false;
  bool done_ = false;
};
