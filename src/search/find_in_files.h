#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// An open document as the editor holds it now: its unsaved text is what is searched.
struct TFindDocument {
  QString path;
  QString text;
};

// What to look for and where. With `searchDocuments` only `documents` are searched;
// otherwise the files below `folder` whose name matches `mask` (such as "*.php;*.inc", see
// TFileMask) or, when the mask holds no pattern, whose extension is in `extensions` (a list
// such as ".php;.html;.inc", matched as FileInExtensionList matches; an empty list takes
// every file).
struct TFindRequest {
  QString text;
  bool caseSensitive = false;
  bool wholeWords = false;  // neither preceded nor followed by a letter, digit or underscore
  bool regularExpression = false;

  bool searchDocuments = false;
  std::vector<TFindDocument> documents;

  QString folder;
  bool subfolders = true;
  QString mask;
  QString extensions;
};

// One match. `start` and `length` are in QString units within `lineText`, which is the line
// without its line break. A match that runs over a line break is cut at the line's end.
struct TFindHit {
  QString path;
  int line = 0;  // from 1
  QString lineText;
  int start = 0;
  int length = 0;
};
using TFindHits = QList<TFindHit>;
Q_DECLARE_METATYPE(TFindHits)

// The engine behind Find in Files, without widgets. A search runs on worker threads (one
// walks the folders, the others read and match files); what it finds reaches the owner only
// through the signals, emitted on the thread that owns this object, which must run an event
// loop. All methods are for that thread only.
//
// Files are read whole and decoded as the editor decodes them (DocumentFormatOf): a
// byte-order mark chooses UTF-8 or UTF-16, other files are UTF-8 when they are valid UTF-8 and
// Windows-1252 otherwise. A file that looks binary (LooksBinary) counts as found and searched
// but is not matched. The folders .git, .svn and .hg are skipped, and so are FIFOs, sockets and
// devices (also behind links), which are never opened: one could block a worker for good. Linked
// folders are followed unless the folder they lead to was already visited, so no folder is searched
// twice.
class TFindInFiles final : public QObject {
  Q_OBJECT

 public:
  explicit TFindInFiles(QObject* parent = nullptr);
  // Cancels a running search (without emitting finished()).
  ~TFindInFiles() override;

  // Cancels the search in hand, if any, then starts this one. False, with the reason in
  // `error`, when there is nothing to search for or the regular expression is invalid;
  // nothing is started then and no signal follows.
  bool Start(const TFindRequest& request, QString* error = nullptr);

  // Stops the search in hand: the workers end after the file in hand and are waited for,
  // then finished(true) is emitted before Cancel() returns. Afterwards nothing more of that
  // search arrives. Does nothing when no search runs.
  void Cancel();

  bool IsRunning() const { return run_ != nullptr; }

 signals:
  // Hits in batches. A batch holds whole files: all hits of one file arrive in one batch,
  // together and in line and column order.
  void hitsFound(const TFindHits& hits);

  // Files searched so far and files found so far (the walk may still find more). Sent now
  // and then during the search and once, final, just before finished().
  void progress(int searched, int found);

  // The search ended: all of it was done, or it was cancelled. Always the last signal of a
  // search.
  void finished(bool cancelled);

 private:
  struct TRun;
  void Deliver(quint64 generation, const TFindHits& hits);
  void DeliverProgress(quint64 generation, int searched, int found);
  void DeliverEnd(quint64 generation);
  void StopRun();

  std::unique_ptr<TRun> run_;
  quint64 generation_ = 0;
};
