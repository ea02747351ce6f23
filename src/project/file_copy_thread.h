#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <chrono>
#include <vector>

// What one project copy or move needs, taken from the two projects on the UI thread so the
// worker never touches a project object.
struct TCopyJob {
  QString sourceDirectory;  // the current project's directory: its whole tree is processed
  QString oldName;          // the current project's name
  QString targetDirectory;  // created with its missing parents when needed
  QString newName;          // the project file in the target takes this name
  bool copy = true;         // false: move each file
};

// Copies or moves a project's directory tree into the target directory on a worker thread,
// then gives the project file there the new name. It talks to its owner only through its
// signals, which the owner connects queued (the default across threads).
//
// The walk: count every non-folder entry, then process the tree folder by folder in name
// order. Files are copied with care (see file_transfer.h); links are copied or moved as
// links and never followed; a folder that is the target itself (a target inside the source)
// is left out. After a move, every source folder the move emptied is removed, the source
// directory included; a folder that still holds anything stays. The first failure ends the
// walk; what was already processed stays where it is now.
//
// Per-file reports come at most once per report interval (a frame by default), so a copy of
// many small files does not wake its owner's thread for every file: the first file is
// reported, then the file in hand whenever the interval has passed since the last report.
// The final count is always reported, before an error box, and when the walk ends or stops.
//
// Life: create, connect, SetReportInterval() if needed, start(); Stop() asks it to end after
// the entry in hand. The destructor stops and waits, so the thread never outlives its object.
// Stop() and Acknowledge() may be called from any thread.
class TFileCopyThread final : public QThread {
  Q_OBJECT

 public:
  explicit TFileCopyThread(TCopyJob job, QObject* parent = nullptr);
  ~TFileCopyThread() override;

  // Asks the walk to end before the next directory entry. A stopped thread emits no
  // copyDone(). Also releases a wait for a message box.
  void Stop();

  // The message box asked for by copyStatus(text, true) was closed; the walk goes on.
  void Acknowledge();

  // The least time between two per-file reports; zero reports every file. Call before start().
  void SetReportInterval(std::chrono::milliseconds interval) { reportInterval_ = interval; }

  // One frame at 60 Hz: what a user can see of a status text or a bar.
  static constexpr std::chrono::milliseconds kFrameInterval{16};

 signals:
  // A status text for the dialog's label: the file now processed, as often as the report
  // interval allows. With `showBox` the text is an error to show in a message box, and the
  // thread waits until Acknowledge() or Stop() is called.
  void copyStatus(const QString& text, bool showBox);

  // With `isMaximum` the number of files to process, sent once after counting; otherwise
  // the number of files processed so far, sent after a file whose status text was sent and
  // once more for the final count when that was not sent yet.
  void copyProgress(int value, bool isMaximum);

  // The walk ended without a stop request; `success` when every file was processed.
  void copyDone(bool success);

 protected:
  void run() override;

 private:
  enum class TKind { kFile, kLink, kFolder, kOther };
  struct TEntry {
    QByteArray name;
    TKind kind;
  };

  bool ReadEntries(const QByteArray& folder, std::vector<TEntry>& entries, int& code) const;
  bool IsTarget(const QByteArray& folder) const;
  int CountFiles(const QByteArray& folder) const;
  bool CopyTree(const QByteArray& source, const QByteArray& target);
  bool CopyFolder(const QByteArray& source, const QByteArray& target);
  bool CopyFileStep(const QByteArray& source, const QByteArray& target, TKind kind);
  void RenameProjectFile(const QByteArray& target) const;
  void ShowError(const QString& text);
  void ReportCount();

  const TCopyJob job_;
  int processed_ = 0;
  int reported_ = 0;  // the count last sent by copyProgress
  std::chrono::milliseconds reportInterval_ = kFrameInterval;
  QElapsedTimer sinceReport_;  // invalid until the first file's report
  dev_t targetDevice_ = 0;
  ino_t targetInode_ = 0;
  QMutex boxMutex_;
  QWaitCondition boxClosed_;
  bool acknowledged_ = false;
};
