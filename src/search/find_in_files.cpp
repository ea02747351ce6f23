#include "search/find_in_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "base/extension_list.h"
#include "base/file_mask.h"
#include "base/regular_file.h"
#include "editor/document_file.h"

namespace {

constexpr int kBatchHits = 512;
constexpr qint64 kBatchMs = 50;
constexpr qint64 kProgressMs = 100;

// ASCII only and independent of the C locale, which QCoreApplication sets from the user's.
inline uchar Lower(uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + 32) : c; }
inline uchar Upper(uchar c) { return c >= 'a' && c <= 'z' ? uchar(c - 32) : c; }

// Decides cheaply whether a file can hold a match at all, on its raw bytes, so the many files
// without one are never decoded. Only ASCII literals qualify: their bytes are the same in
// UTF-8 and Windows-1252, and ASCII case folding is all a byte test can do.
class TBytePrefilter {
 public:
  TBytePrefilter() = default;
  TBytePrefilter(const QByteArray& needle, bool caseSensitive)
      : needle_(caseSensitive ? needle : needle.toLower()), caseSensitive_(caseSensitive) {
    const qsizetype n = needle_.size();
    std::fill(std::begin(skip_), std::end(skip_), n);
    for (qsizetype i = 0; i + 1 < n; ++i) {
      const uchar c = uchar(needle_[i]);
      skip_[c] = skip_[Upper(c)] = n - 1 - i;
    }
  }

  bool Active() const { return !needle_.isEmpty(); }

  // The first place in the bytes where the needle may match, or null.
  const char* Find(const char* data, size_t size) const {
    if (caseSensitive_) {
      return static_cast<const char*>(
          ::memmem(data, size, needle_.constData(), size_t(needle_.size())));
    }
    return FoldedFind(data, size);
  }

 private:
  // Horspool with a skip table that holds both cases of each needle byte.
  const char* FoldedFind(const char* data, size_t size) const {
    const auto* text = reinterpret_cast<const uchar*>(data);
    const size_t n = size_t(needle_.size());
    const auto* needle = reinterpret_cast<const uchar*>(needle_.constData());
    const uchar last = needle[n - 1];
    for (size_t pos = 0; pos + n <= size;) {
      const uchar c = text[pos + n - 1];
      if (Lower(c) == last) {
        size_t i = 0;
        while (i + 1 < n && Lower(text[pos + i]) == needle[i]) ++i;
        if (i + 1 >= n) return data + pos;
      }
      pos += size_t(skip_[c]);
    }
    return nullptr;
  }

  QByteArray needle_;
  bool caseSensitive_ = true;
  qsizetype skip_[256] = {};
};

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString PatternOf(const TFindRequest& request) {
  QString pattern =
      request.regularExpression ? request.text : QRegularExpression::escape(request.text);
  if (request.wholeWords) {
    pattern = QStringLiteral("(?<![\\p{L}\\p{N}_])(?:%1)(?![\\p{L}\\p{N}_])").arg(pattern);
  }
  return pattern;
}

QRegularExpression::PatternOptions OptionsOf(const TFindRequest& request) {
  QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
  if (!request.caseSensitive) options |= QRegularExpression::CaseInsensitiveOption;
  return options;
}

// Every non-empty match in `text`, reported on the line it starts on; the text's first line
// is `firstLine`.
void MatchText(const QRegularExpression& re, const QString& text, const QString& path,
               TFindHits& hits, int firstLine = 1) {
  int line = firstLine;
  qsizetype counted = 0;  // line breaks before this offset are counted in `line`
  qsizetype lineStart = 0;
  qsizetype shownStart = -1;
  QString lineText;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const qsizetype start = match.capturedStart();
    if (match.capturedLength() == 0) continue;
    for (qsizetype i = counted; i < start; ++i) {
      if (text[i] == QLatin1Char('\n')) {
        ++line;
        lineStart = i + 1;
      }
    }
    counted = start;
    if (shownStart != lineStart) {
      qsizetype end = text.indexOf(QLatin1Char('\n'), lineStart);
      if (end < 0) end = text.size();
      if (end > lineStart && text[end - 1] == QLatin1Char('\r')) --end;
      lineText = text.mid(lineStart, end - lineStart);
      shownStart = lineStart;
    }
    const qsizetype column = start - lineStart;
    const qsizetype length = std::min(match.capturedLength(), lineText.size() - column);
    hits.append({path, line, lineText, int(column), int(std::max<qsizetype>(length, 1))});
  }
}

struct TItem {
  QByteArray path;
  int document = -1;
};

}  // namespace

// One search: the walker thread lists the files and owns the workers that match them. Only
// `cancel` and the queue are shared with the owner's thread.
struct TFindInFiles::TRun {
  TRun(TFindInFiles* owner, quint64 generation, TFindRequest request)
      : owner(owner), generation(generation), request(std::move(request)) {}

  void Walk();
  void WalkFolders();
  void WalkFolder(const QByteArray& folder, std::vector<QByteArray>& pending);
  // Whether a file of this name is searched: by the mask, or by the extensions without one.
  bool Wanted(const QString& fileName) const;
  void Push(TItem item);
  bool Pop(TItem& item);
  void Work();
  void Search(const TItem& item, const QRegularExpression& re, std::vector<char>& buffer,
              TFindHits& hits);
  void MaybeProgress();

  TFindInFiles* const owner;
  const quint64 generation;
  const TFindRequest request;
  TBytePrefilter prefilter;
  QString pattern;
  QRegularExpression::PatternOptions options;
  TFileMask mask;
  QString extensions;  // lower-cased

  std::atomic<bool> cancel{false};
  std::atomic<int> searched{0};
  std::atomic<int> found{0};
  std::atomic<qint64> lastProgress{0};
  QElapsedTimer clock;

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<TItem> queue;
  bool listed = false;

  std::set<std::pair<dev_t, ino_t>> visited;  // walker thread only
  std::thread walker;
};

void TFindInFiles::TRun::Walk() {
  std::vector<std::thread> workers;
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
  if (request.searchDocuments) {
    for (int i = 0; i < int(request.documents.size()); ++i) Push({QByteArray(), i});
  } else {
    WalkFolders();
  }
  {
    std::lock_guard lock(mutex);
    listed = true;
  }
  ready.notify_all();
  for (std::thread& worker : workers) worker.join();
  const int done = searched, all = found;
  QMetaObject::invokeMethod(
      owner,
      [owner = owner, generation = generation, done, all] {
        owner->DeliverProgress(generation, done, all);
        owner->DeliverEnd(generation);
      },
      Qt::QueuedConnection);
}

void TFindInFiles::TRun::WalkFolders() {
  QByteArray root = QFile::encodeName(request.folder);
  while (root.size() > 1 && root.endsWith('/')) root.chop(1);
  struct stat info;
  if (::stat(root.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  visited.insert({info.st_dev, info.st_ino});
  std::vector<QByteArray> pending{root};
  while (!pending.empty() && !cancel) {
    const QByteArray folder = std::move(pending.back());
    pending.pop_back();
    WalkFolder(folder, pending);
  }
}

void TFindInFiles::TRun::WalkFolder(const QByteArray& folder, std::vector<QByteArray>& pending) {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
  while (const dirent* entry = ::readdir(dir)) {
    if (cancel) break;
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const QByteArray path = prefix + name;
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    struct stat info;
    // Links and file systems without types in their listings need a stat; a link is judged
    // by what it leads to.
    if (isFolder || (!isFile && entry->d_type != DT_FIFO && entry->d_type != DT_SOCK &&
                     entry->d_type != DT_CHR && entry->d_type != DT_BLK)) {
      if (::stat(path.constData(), &info) != 0) continue;
      isFolder = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    if (isFolder) {
      if (!request.subfolders || std::strcmp(name, ".git") == 0 || std::strcmp(name, ".svn") == 0 ||
          std::strcmp(name, ".hg") == 0) {
        continue;
      }
      if (visited.insert({info.st_dev, info.st_ino}).second) pending.push_back(path);
    } else if (isFile && Wanted(QFile::decodeName(name))) {
      Push({path, -1});
    }
  }
  ::closedir(dir);
}

bool TFindInFiles::TRun::Wanted(const QString& fileName) const {
  if (!mask.IsEmpty()) return mask.Matches(fileName);
  return extensions.isEmpty() || FileInExtensionList(fileName, extensions);
}

void TFindInFiles::TRun::Push(TItem item) {
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(item));
  }
  ++found;
  ready.notify_one();
}

bool TFindInFiles::TRun::Pop(TItem& item) {
  std::unique_lock lock(mutex);
  ready.wait(lock, [this] { return cancel || listed || !queue.empty(); });
  if (cancel || queue.empty()) return false;
  item = std::move(queue.front());
  queue.pop_front();
  return true;
}

void TFindInFiles::TRun::Work() {
  // Each worker holds its own copy, compiled and JIT-optimised once for it.
  QRegularExpression re(pattern, options);
  re.optimize();
  std::vector<char> buffer;
  TFindHits batch;
  QElapsedTimer batchAge;
  batchAge.start();
  auto flush = [&] {
    if (batch.isEmpty()) return;
    QMetaObject::invokeMethod(
        owner,
        [owner = owner, generation = generation, hits = std::move(batch)] {
          owner->Deliver(generation, hits);
        },
        Qt::QueuedConnection);
    batch = TFindHits();
    batchAge.restart();
  };
  TItem item;
  while (Pop(item)) {
    Search(item, re, buffer, batch);
    ++searched;
    if (batch.size() >= kBatchHits || batchAge.elapsed() >= kBatchMs) flush();
    MaybeProgress();
  }
  if (!cancel) flush();
}

void TFindInFiles::TRun::Search(const TItem& item, const QRegularExpression& re,
                                std::vector<char>& buffer, TFindHits& hits) {
  if (item.document >= 0) {
    const TFindDocument& document = request.documents[size_t(item.document)];
    MatchText(re, document.text, document.path, hits);
    return;
  }
  // The walk took regular files only, but a path may be swapped for a FIFO since.
  TRegularFile file;
  if (!file.OpenNative(item.path) || file.Size() <= 0) return;
  buffer.resize(size_t(file.Size()));
  const qint64 got = file.Read(buffer.data(), qint64(buffer.size()));
  if (got <= 0) return;
  const size_t size = size_t(got);
  const QByteArrayView bytes(buffer.data(), qsizetype(size));
  if (LooksBinary(bytes)) return;
  // UTF-16 holds an ASCII needle's bytes apart, so it takes the path that decodes whole files.
  const bool prefiltered = prefilter.Active() && !StartsWithUtf16Mark(bytes);
  const char* candidate = prefiltered ? prefilter.Find(bytes.data(), size) : bytes.data();
  if (!candidate) return;
  const QString path = QFile::decodeName(item.path);
  // Decoded as the editor decodes the file, so a search finds the text the editor shows.
  const TDocumentFormat format = DocumentFormatOf(bytes);
  const QByteArrayView text = bytes.sliced(MarkSize(format));
  if (!prefiltered) {
    MatchText(re, DecodeDocumentPart(text, format), path, hits);
    return;
  }
  // A literal: only the lines that hold its bytes are decoded and matched, which spares
  // decoding and scanning most of a file that has a few hits.
  const char* data = text.data();
  const char* end = data + text.size();
  const char* counted = data;
  int line = 1;
  while (candidate) {
    const char* lineStart = candidate;
    while (lineStart > data && lineStart[-1] != '\n') --lineStart;
    const auto* lineBreak =
        static_cast<const char*>(std::memchr(candidate, '\n', size_t(end - candidate)));
    const char* lineEnd = lineBreak ? lineBreak : end;
    line += int(std::count(counted, lineStart, '\n'));
    counted = lineStart;
    const char* textEnd = lineEnd > lineStart && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    MatchText(re, DecodeDocumentPart(QByteArrayView(lineStart, textEnd), format), path, hits, line);
    if (!lineBreak) break;
    candidate = prefilter.Find(lineBreak + 1, size_t(end - lineBreak - 1));
  }
}

void TFindInFiles::TRun::MaybeProgress() {
  const qint64 now = clock.elapsed();
  qint64 last = lastProgress;
  if (now - last < kProgressMs || !lastProgress.compare_exchange_strong(last, now)) return;
  const int done = searched, all = found;
  QMetaObject::invokeMethod(
      owner,
      [owner = owner, generation = generation, done, all] {
        owner->DeliverProgress(generation, done, all);
      },
      Qt::QueuedConnection);
}

TFindInFiles::TFindInFiles(QObject* parent) : QObject(parent) { qRegisterMetaType<TFindHits>(); }

TFindInFiles::~TFindInFiles() {
  if (run_) StopRun();
}

bool TFindInFiles::Start(const TFindRequest& request, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (request.text.isEmpty()) return fail(QStringLiteral("Nothing to search for."));
  const QString pattern = PatternOf(request);
  const QRegularExpression::PatternOptions options = OptionsOf(request);
  const QRegularExpression check(pattern, options);
  if (!check.isValid()) return fail(check.errorString());

  Cancel();
  run_ = std::make_unique<TRun>(this, ++generation_, request);
  run_->pattern = pattern;
  run_->options = options;
  run_->mask = TFileMask(request.mask);
  run_->extensions = request.extensions.toLower();
  const bool literal = !request.regularExpression && IsAscii(request.text) &&
                       !request.text.contains(QLatin1Char('\n')) &&
                       !request.text.contains(QLatin1Char('\r'));
  if (literal) run_->prefilter = TBytePrefilter(request.text.toLatin1(), request.caseSensitive);
  run_->clock.start();
  run_->walker = std::thread([run = run_.get()] { run->Walk(); });
  return true;
}

void TFindInFiles::Cancel() {
  if (!run_) return;
  const int done = run_->searched, all = run_->found;
  StopRun();
  emit progress(done, all);
  emit finished(true);
}

void TFindInFiles::StopRun() {
  {
    std::lock_guard lock(run_->mutex);
    run_->cancel = true;
  }
  run_->ready.notify_all();
  run_->walker.join();
  // What the run had already posted is dropped on arrival.
  ++generation_;
  run_.reset();
}

void TFindInFiles::Deliver(quint64 generation, const TFindHits& hits) {
  if (generation == generation_ && run_) emit hitsFound(hits);
}

void TFindInFiles::DeliverProgress(quint64 generation, int searched, int found) {
  if (generation == generation_ && run_) emit progress(searched, found);
}

void TFindInFiles::DeliverEnd(quint64 generation) {
  if (generation != generation_ || !run_) return;
  run_->walker.join();
  run_.reset();
  emit finished(false);
}
