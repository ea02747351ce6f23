#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "base/path_mapping.h"

// The rules of the path mappings dialog, apart from its widgets. Rows are as the dialog holds
// them, numbered from 0; a row with both folders blank is an unused row and counts for nothing.

// What keeps OK from closing the dialog: the message to show and the cell to put the caret in.
struct TPathMappingProblem {
  QString message;
  int row = 0;
  int column = 0;  // 0 the folder on the server, 1 the folder here
};

// The first problem of the rows, row by row, nothing when there is none: both folders of a row
// must be given and absolute, and no server folder may come twice (compared without a trailing
// '/', exactly: the server's case rule is not known).
std::optional<TPathMappingProblem> CheckPathMappings(const QList<TFolderMapping>& rows);

// The rows to keep: unused rows left out, blanks around each folder trimmed.
QList<TFolderMapping> PathMappingsToKeep(const QList<TFolderMapping>& rows);
