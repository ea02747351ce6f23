#pragma once

#include <QString>

// One problem in a file, as the Problems pane lists it and the editor marks it: from the
// language server's diagnostics or from php -l. Lines and columns from 1, columns in the
// characters (UTF-16 units) of the line's text; an end equal to the start marks the whole line.
struct TProblem {
  enum class TSeverity { Error, Warning, Information, Hint };

  QString path;
  int line = 1;
  int column = 1;
  int endLine = 1;
  int endColumn = 1;
  TSeverity severity = TSeverity::Error;
  QString message;
  QString source;  // who reported it: "php -l", or the server's name ("intelephense")
};
