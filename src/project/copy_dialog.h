#pragma once

#include <QDialog>
#include <memory>

#include "project/file_copy_thread.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TProjectSettings;

// Copies (`copy` true) or moves the whole directory of `source` into the directory of
// `target` and gives the project file there the target's name, showing the progress dialog
// Tfcopyfile modally. Returns true when every file was copied or moved; false after a
// failure (already shown to the user), a cancel or a close. Either way what was processed
// stays where it is now, so after false the caller reopens `source`.
//
// Both projects must have their directories and names set; `source` should have no open
// connection while its files move. Only their names and directories are read, on the
// calling (UI) thread. Returns only once the worker thread has ended.
bool CopyProjectFiles(const TProjectSettings& source, const TProjectSettings& target, bool copy,
                      QWidget* parent = nullptr);

// The progress dialog of a project copy or move. About a second after it opens it starts a
// TFileCopyThread; the worker's status texts go to `lbmsg` (errors also into a message box),
// its file counts to `pb`. It closes with Accepted when the worker reports success and with
// Rejected otherwise. "Cancel", Escape and closing the window stop the worker between two
// files (closing asks first); the dialog always waits for the worker before it closes.
class Tfcopyfile final : public QDialog {
  Q_OBJECT

 public:
  Tfcopyfile(TCopyJob job, QWidget* parent = nullptr);
  ~Tfcopyfile() override;

  QLabel* lbmsg = nullptr;
  QProgressBar* pb = nullptr;
  QPushButton* btncancel = nullptr;
  QTimer* threadtimer = nullptr;  // single shot; starts the worker

  // Closing the window or Escape: while the worker runs, asks whether to cancel.
  void reject() override;

 private:
  void threadtimerTimer();
  void CopyStatus(const QString& text, bool showBox);
  void CopyProgress(int value, bool isMaximum);
  void CopyDone(bool success);
  void btncancelClick();

  TCopyJob job_;
  std::unique_ptr<TFileCopyThread> thread_;
};
