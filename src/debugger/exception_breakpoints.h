#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "debugger/breakpoint.h"

class TIDEDebugger;

// The exception and error check boxes of the Breakpoints pane, as exception breakpoints of the
// engine. Exceptions stop on the listed classes (Xdebug matches subclasses too), or on every
// exception when none is listed ("Exception" and "Error"); Errors, Warnings, Notices and
// Deprecated stop on the PHP errors "Fatal error", "Warning", "Notice" and "Deprecated". Only
// enabled breakpoints count: one the user disabled in the list leaves its box unchecked.
struct TExceptionBoxes {
  bool exceptions = false;
  QString classes;  // comma separated; empty: every exception
  bool errors = false;
  bool warnings = false;
  bool notices = false;
  bool deprecated = false;

  friend bool operator==(const TExceptionBoxes&, const TExceptionBoxes&) = default;
};

// The boxes that show `breakpoints` (the engine's list).
TExceptionBoxes ExceptionBoxesOf(const QList<TBreakPoint>& breakpoints);

// The class names of a comma separated list, without blanks, empty entries and repeats.
QStringList ExceptionClassNames(const QString& classes);

// Why the class list cannot be used, or an empty text: each entry must name a class, and a PHP
// error has its own box.
QString ExceptionClassesProblem(const QString& classes);

// Makes the engine's exception breakpoints what `boxes` say: a checked box adds what it stands
// for (or enables it when it is there, disabled), an unchecked one removes its enabled
// breakpoints, and class names no longer listed are removed. Other breakpoints stay as they are.
// REQUIRES: ExceptionClassesProblem(boxes.classes) is empty when boxes.exceptions.
void ApplyExceptionBoxes(TIDEDebugger& engine, const TExceptionBoxes& boxes);
