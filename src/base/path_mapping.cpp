/*
 * Rewrites the folder at the start of a path by a list of from/to rules, and can propose such a
 * rule from a file found on disk. The constructor strips each usable pair once and stores it in
 * both directions, so ToLocal and ToServer differ only in the list and case rule they hand to
 * Translate. SuggestMapping stands apart: it probes the disk and returns a pair without adding it
 * to a mapping.
 */
#include "base/path_mapping.h"

#include <QFileInfo>
#include <QStringList>

#include "base/path_helpers.h"

namespace {

// The folder with no trailing '/': "" for the root, so that every rule matches `from` + "/…".
QString RuleFolder(const QString& folder) {
  QString stripped = folder.trimmed();
  while (stripped.endsWith(QLatin1Char('/'))) stripped.chop(1);
  return stripped;
}

}  // namespace

QString NormalizedFolder(const QString& folder) {
  const QString stripped = RuleFolder(folder);
  // Both "/" and a blank folder strip to "", so the untrimmed input decides: "/" comes back as
  // "/", a blank stays empty.
  return stripped.isEmpty() && folder.trimmed().startsWith(QLatin1Char('/')) ? QStringLiteral("/")
                                                                             : stripped;
}

TPathMapping::TPathMapping(const QList<TFolderMapping>& folders) : folders_(folders) {
  for (const TFolderMapping& folder : folders) {
    // A blank side would strip to "", the same as the root, and match every absolute path.
    if (folder.serverFolder.trimmed().isEmpty() || folder.localFolder.trimmed().isEmpty()) {
      continue;
    }
    const QString server = RuleFolder(folder.serverFolder);
    const QString local = RuleFolder(folder.localFolder);
    toLocal_.append({server, local});
    toServer_.append({local, server});
  }
}

QString TPathMapping::ToLocal(const QString& serverPath) const {
  return Translate(toLocal_, serverPath, Qt::CaseSensitive);
}

QString TPathMapping::ToServer(const QString& localPath) const {
  return Translate(toServer_, localPath, PlatformCaseRule());
}

QString TPathMapping::Translate(const QList<TRule>& rules, const QString& path,
                                Qt::CaseSensitivity caseRule) {
  const TRule* best = nullptr;
  for (const TRule& rule : rules) {
    // The prefix test comes first, so at() is reached only when the path is longer than the
    // folder.
    const bool inside =
        path.startsWith(rule.from, caseRule) &&
        (path.size() == rule.from.size() ? !rule.from.isEmpty()
                                         : path.at(rule.from.size()) == QLatin1Char('/'));
    if (inside && (!best || rule.from.size() > best->from.size())) best = &rule;
  }
  if (!best) return path;
  QString rest = path.mid(best->from.size());
  // The root's "/" is the folder itself, not a folder with a '/' after it.
  if (best->from.isEmpty() && rest.size() == 1) rest.clear();
  const QString mapped = best->to + rest;
  return mapped.isEmpty() ? QStringLiteral("/") : mapped;
}

std::optional<TFolderMapping> SuggestMapping(const QString& serverPath, const QString& localRoot) {
  if (localRoot.trimmed().isEmpty() || !serverPath.startsWith(QLatin1Char('/'))) {
    return std::nullopt;
  }
  const QString root = RuleFolder(localRoot);
  const QStringList parts = serverPath.split(QLatin1Char('/'));
  // parts[0] is the empty text before the first '/'.
  for (qsizetype kept = 1; kept < parts.size(); ++kept) {
    const QString rest = parts.mid(kept).join(QLatin1Char('/'));
    if (rest.isEmpty() || !QFileInfo(root + QLatin1Char('/') + rest).isFile()) continue;
    // For "/srv/site/lib/a.php" found as "lib/a.php", kept is 3 and the first parts join to
    // "/srv/site". The added '/' makes kept 1 give "/" instead of an empty folder.
    return TFolderMapping{
        NormalizedFolder(parts.mid(0, kept).join(QLatin1Char('/')) + QLatin1Char('/')),
        NormalizedFolder(localRoot)};
  }
  return std::nullopt;
}
