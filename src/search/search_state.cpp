/*
 * Keeps the search state of the process, stores its histories in "search.ini" and turns the state
 * into a Find in Files request. Both histories pass through one pair of helpers and differ only in
 * their section. Each read or write opens the file anew, so no copy of it is held between calls.
 */
#include "search/search_state.h"

#include <QDir>
#include <QFileInfo>

#include "base/config_dir.h"
#include "base/profile_file.h"

namespace {

const QString kHistorySection = QStringLiteral("SearchHistory");
const QString kMaskHistorySection = QStringLiteral("FileMaskHistory");
constexpr int kStoredHistory = 21;

// The name is appended directly, so the folder has to end with a separator.
QString HistoryPath() { return GetConfigDir() + QStringLiteral("search.ini"); }

// Profile values lose blanks at their ends and one pair of enclosing quotes when read, and
// PHP code is full of quoted names: a value that would change is stored inside one more pair.
QString ProfileValue(const QString& text) {
  const bool quoted = text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
                      text.back() == text.front();
  if (!quoted && text.trimmed() == text) return text;
  // The outer pair is of the other kind where that matters: 'a' is stored as "'a'", "a" as '"a"',
  // and a text with a leading blank goes inside double quotes.
  return text.contains(u'"') ? QLatin1Char('\'') + text + QLatin1Char('\'')
                             : QLatin1Char('"') + text + QLatin1Char('"');
}

QStringList ReadHistory(const QString& section) {
  const TProfileFile file(HistoryPath());
  QStringList entries;
  const int count = file.KeyCount(section);
  // The keys are the numbers from 0 without gaps, as WriteHistory makes them, so their count is
  // also the end of the loop.
  for (int i = 0; i < count; ++i) {
    const QString entry = file.ReadString(section, QString::number(i), QString());
    if (!entry.isEmpty()) entries << entry;
  }
  return entries;
}

bool WriteHistory(const QString& section, const QStringList& entries, QString* error) {
  TProfileFile file(HistoryPath());
  // Without this, a list shorter than the stored one would leave old entries behind under the
  // higher numbers.
  file.EraseSection(section);
  for (int i = 0; i < qMin(int(entries.size()), kStoredHistory); ++i) {
    file.WriteString(section, QString::number(i), ProfileValue(entries.at(i)));
  }
  return file.Save(error);
}

}  // namespace

TSearchState& SearchState() {
  static TSearchState state;
  return state;
}

QString JoinHistory(const QStringList& entries) { return entries.join(QStringLiteral("\r\n")); }

QStringList SplitHistory(const QString& history) {
  // Splitting an empty text would give one empty entry instead of none.
  if (history.isEmpty()) return {};
  QString text = history;
  // Lines that end in a bare LF are split as well.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.split(u'\n');
}

QStringList ReadSearchHistory() { return ReadHistory(kHistorySection); }

bool WriteSearchHistory(const QStringList& entries, QString* error) {
  return WriteHistory(kHistorySection, entries, error);
}

QStringList ReadFileMaskHistory() { return ReadHistory(kMaskHistorySection); }

bool WriteFileMaskHistory(const QStringList& entries, QString* error) {
  return WriteHistory(kMaskHistorySection, entries, error);
}

QString FindInFilesFolder(const QString& projectFolder, const QString& documentPath,
                          const QString& lastFolder) {
  if (!projectFolder.isEmpty()) return QDir::cleanPath(projectFolder);
  if (!documentPath.isEmpty()) return QFileInfo(documentPath).absolutePath();
  return lastFolder;
}

TFindRequest FindInFilesRequest(const TSearchState& state, std::vector<TFindDocument> documents,
                                const QString& extensions) {
  TFindRequest request;
  request.text = state.SearchText;
  request.caseSensitive = state.FilesCaseSensitive;
  request.wholeWords = state.FilesWholeWords;
  request.regularExpression = state.FilesRegularExpression;
  // Any value other than kFilesWhereDirectories means the open documents.
  request.searchDocuments = state.FilesWhere != kFilesWhereDirectories;
  // Only the half that applies is filled in; the other fields keep the request's defaults.
  if (request.searchDocuments) {
    request.documents = std::move(documents);
  } else {
    request.folder = state.FilesDirectory;
    request.subfolders = state.FilesSubdirectories;
    request.mask = state.FilesMask;
    request.extensions = extensions;
  }
  return request;
}
