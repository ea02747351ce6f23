#pragma once

#include <QString>

#include "lsp/lsp_types.h"

// A generated PHP project for the language-server benchmarks: `files` classes, one per file
// (src/ClassN.php), whose methods call each other and the next class's, and one large file
// (src/Big.php) of about `bigLines` lines whose methods do the same. The large file has one
// unfinished member access, `$this->`, on a line of its own: a completion there lists Big's
// methods.
struct TPhpProject {
  QString root;               // the workspace folder
  QString bigFile;            // its path
  QString bigText;            // its text, as written
  TLspPosition memberAccess;  // right after the "->" of the unfinished access
  int bigMethods = 0;         // how many methods Big has
  // The class name in the last method of Big that names another file's class, and that file:
  // a definition asked there resolves once the server has indexed that far.
  TLspPosition lastPartner;
  QString lastPartnerFile;
};

// Writes the project into the existing folder `root`; false when a file cannot be written.
bool WritePhpProject(const QString& root, int files, int bigLines, TPhpProject& project);
