#pragma once

#include <QString>
#include <QStringList>

// Paths use '/' as separator, as Qt does on every platform.

// The case rule of file names on this platform: case-sensitive on Linux.
Qt::CaseSensitivity PlatformCaseRule();

// Appends '/' to a non-empty path that does not end with one; an empty path stays empty.
void AddTrailingSeparator(QString& path);

// Removes one trailing '/' from a non-empty path.
void RemoveTrailingSlash(QString& path);

// The pieces of `path` that are each followed by '/', in order; the text after the last '/'
// is not part of the result. "/web/site/" gives "", "web", "site"; "/web/a.php" gives "", "web".
QStringList SplitFolderParts(const QString& path);

// The address of `target` relative to the folder `baseFolder`, with '/' between parts:
// "a.png" in the folder itself, "sub/a.png" below it, "../img/a.png" beside it. Parts compare
// by the platform's case rule. With no shared part (an empty base) the target's own path.
QString MakeRelativeUrl(const QString& baseFolder, const QString& target);

// An RFC 8089 file URI for an absolute path, every byte outside the unreserved set and '/'
// percent-encoded: "/srv/my site/a%.php" gives "file:///srv/my%20site/a%25.php".
QString PathToFileUri(const QString& path);

// The local path of a file URI, every percent escape decoded. Text that is not a file URI
// comes back unchanged.
QString FileUriToPath(const QString& uri);
