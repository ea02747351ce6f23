#pragma once

#include <QString>

// The main window's title: "FILE — PROJECT — Talvenix for PHP". FILE is the file name (no
// folder) of the active document's `documentPath`, with "*" before it while the document is
// `modified`; PROJECT is the open project's name. A part that is empty is left out together
// with its dash, so without either the title is the product name alone. Ending with the
// product name, the title is shown as it is: a desktop appends the application's name only
// to titles that lack it.
QString MainWindowTitle(const QString& documentPath, bool modified, const QString& projectName);
