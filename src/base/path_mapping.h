#pragma once

#include <QList>
#include <QString>
#include <optional>

// One pair of a path mapping: a folder as the debugged PHP sees it (in a container, a virtual
// machine, on another machine or just in another folder) and the same folder on this machine.
// Paths use '/'.
struct TFolderMapping {
  QString serverFolder;
  QString localFolder;

  bool operator==(const TFolderMapping&) const = default;
};

// Translates file paths between the machine PHP runs on and this one. Folders match on whole
// path components only ("/srv/app" maps "/srv/app/x.php" but not "/srv/application/x.php"); a
// trailing '/' of a folder does not count, and "/" matches every absolute path. When several
// folders match, the longest wins. A path that no folder matches, and every path while there is
// no mapping, stays as it is. Server folders compare case-sensitively, local ones by this
// platform's case rule. A value type; any thread.
class TPathMapping {
 public:
  TPathMapping() = default;
  // Pairs with a blank side are left out: they map nothing.
  explicit TPathMapping(const QList<TFolderMapping>& folders);

  // The pairs as given, blank ones too.
  const QList<TFolderMapping>& Folders() const { return folders_; }

  // The path on this machine of `serverPath`, a path as PHP names it.
  QString ToLocal(const QString& serverPath) const;
  // The path that PHP knows `localPath` by.
  QString ToServer(const QString& localPath) const;

 private:
  // A folder without its trailing '/' ("" for the root) and where its path goes.
  struct TRule {
    QString from;
    QString to;
  };
  static QString Translate(const QList<TRule>& rules, const QString& path,
                           Qt::CaseSensitivity caseRule);

  QList<TFolderMapping> folders_;
  QList<TRule> toLocal_;
  QList<TRule> toServer_;
};

// The folder without its trailing '/' characters ("/" stays "/"), trimmed of blanks: the form
// in which two folders compare.
QString NormalizedFolder(const QString& folder);

// A mapping under which the file `serverPath` would be found below the folder `localRoot`: the
// server folder whose remaining path names a file below `localRoot`, trying the longest
// remainder first ("/srv/site/lib/a.php" with "lib/a.php" under the root gives "/srv/site" →
// root). Nothing when no remainder names a file there, the root is empty or `serverPath` is not
// absolute.
std::optional<TFolderMapping> SuggestMapping(const QString& serverPath, const QString& localRoot);
