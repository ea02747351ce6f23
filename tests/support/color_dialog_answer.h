#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// Answers the program's colour dialog (QColorDialog) the next time it opens: notes how it
// started, lets the test change it, then chooses `choice` with OK, or cancels when there is
// none.
class TColorDialogAnswer final : public QObject {
 public:
  explicit TColorDialogAnswer(std::optional<QColor> choice);

  int opened = 0;
  QColor startColor;           // the dialog's colour when it opened
  QList<QColor> customColors;  // its 16 custom colours when it opened
  // Runs while the dialog is open, before it is answered (e.g. to change a custom colour).
  std::function<void()> whileOpen;

 private:
  void poll();

  std::optional<QColor> choice_;
  QTimer timer_;
};
