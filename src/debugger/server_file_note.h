#pragma once

#include <QString>
#include <optional>

#include "base/path_mapping.h"

// The note in the Messages pane when the script stands in a file that is not on this machine,
// in two lines (what happened, then what would help):
// which file it is (`serverPath`, as PHP names it, and `localPath`, where the path mapping put it
// when one applied), that it is shown read-only as the debugger sent it, and the path mapping
// that would open the local file instead: `suggestion` when one is known (SuggestMapping),
// otherwise the file's server folder and the file name to look for here.
QString ServerFileNote(const QString& serverPath, const QString& localPath,
                       const std::optional<TFolderMapping>& suggestion);
