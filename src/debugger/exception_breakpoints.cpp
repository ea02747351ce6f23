/*
 * Translates between the exception check boxes and the engine's list of exception breakpoints, in
 * both directions. ExceptionBoxesOf reads the list into boxes, and ApplyExceptionBoxes edits the
 * list to match the boxes. No state is kept here: the engine's list holds everything, and a
 * breakpoint's name decides which box it belongs to. ExceptionClassesProblem has to accept the
 * class text before it is applied.
 */
#include "debugger/exception_breakpoints.h"

#include <QSet>
#include <utility>

#include "debugger/breakpoint_form.h"
#include "debugger/breakpoint_texts.h"
#include "debugger/ide_debugger.h"

namespace {

// What Xdebug 3.2 stops on for "every exception": both roots of PHP's throwables.
const QStringList kAllExceptions = {QStringLiteral("Exception"), QStringLiteral("Error")};

// The boxes of the PHP errors and the names Xdebug gives them.
const std::pair<bool TExceptionBoxes::*, const char*> kErrorBoxes[] = {
    {&TExceptionBoxes::errors, "Fatal error"},
    {&TExceptionBoxes::warnings, "Warning"},
    {&TExceptionBoxes::notices, "Notice"},
    {&TExceptionBoxes::deprecated, "Deprecated"},
};

bool Counts(const TBreakPoint& breakpoint) { return breakpoint.Kind == TBreakpointKind::Exception; }

// Adds an exception breakpoint on `name`, or enables the one there.
void Want(TIDEDebugger& engine, const QString& name) {
  for (const TBreakPoint& breakpoint : engine.Breakpoints()) {
    if (!Counts(breakpoint) || breakpoint.Name != name) continue;
    if (!breakpoint.Enabled) {
      // The copy carries over the other settings, so ticking a box again brings the breakpoint
      // back as it was set up.
      TBreakPoint settings = breakpoint;
      settings.Enabled = true;
      engine.ChangeBreakpoint(breakpoint.Serial, settings);
    }
    return;
  }
  TBreakPoint breakpoint;
  breakpoint.Kind = TBreakpointKind::Exception;
  breakpoint.Name = name;
  engine.AddBreakpoint(breakpoint);
}

// Removes the enabled exception breakpoints whose name `unwanted` picks.
template <typename TPick>
void RemoveEnabled(TIDEDebugger& engine, TPick unwanted) {
  // Serials are collected first because removing a breakpoint changes the engine's list, which
  // must not happen during a walk over it.
  QList<int> serials;
  for (const TBreakPoint& breakpoint : engine.Breakpoints()) {
    if (Counts(breakpoint) && breakpoint.Enabled && unwanted(breakpoint.Name)) {
      serials << breakpoint.Serial;
    }
  }
  for (const int serial : serials) engine.RemoveBreakpoint(serial);
}

}  // namespace

TExceptionBoxes ExceptionBoxesOf(const QList<TBreakPoint>& breakpoints) {
  TExceptionBoxes boxes;
  QStringList classes;
  for (const TBreakPoint& breakpoint : breakpoints) {
    if (!Counts(breakpoint) || !breakpoint.Enabled) continue;
    bool error = false;
    for (const auto& [box, name] : kErrorBoxes) {
      if (breakpoint.Name == QLatin1String(name)) {
        boxes.*box = true;
        error = true;
      }
    }
    // A name that IsPhpErrorName knows but no box stands for is left out, so it does not turn up
    // among the classes.
    if (!error && !IsPhpErrorName(breakpoint.Name) && !classes.contains(breakpoint.Name)) {
      classes << breakpoint.Name;
    }
  }
  boxes.exceptions = !classes.isEmpty();
  // Compared as sets, so "Exception" and "Error" in either order leave the class text empty, while
  // "Exception" alone is shown as a listed class.
  const bool all = classes.size() == kAllExceptions.size() &&
                   QSet<QString>(classes.begin(), classes.end()) ==
                       QSet<QString>(kAllExceptions.begin(), kAllExceptions.end());
  if (!all) boxes.classes = classes.join(QStringLiteral(", "));
  return boxes;
}

QStringList ExceptionClassNames(const QString& classes) {
  QStringList names;
  for (const QString& entry : classes.split(QLatin1Char(','))) {
    QString name = entry.trimmed();
    // \App\NotFound and App\NotFound name the same class, so one leading backslash goes before the
    // check for repeats.
    if (name.startsWith(QLatin1Char('\\'))) name.remove(0, 1);
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

QString ExceptionClassesProblem(const QString& classes) {
  for (const QString& entry : classes.split(QLatin1Char(','))) {
    const QString name = entry.trimmed();
    if (name.isEmpty()) continue;
    if (IsPhpErrorName(name)) {
      return QStringLiteral(
                 "\"%1\" is a PHP error, not an exception class: its own box stops "
                 "on it.")
          .arg(name);
    }
    if (!IsClassName(name)) {
      return QStringLiteral(
                 "\"%1\" is not the name of an exception class (for example "
                 "RuntimeException, App\\NotFound).")
          .arg(name);
    }
  }
  return {};
}

void ApplyExceptionBoxes(TIDEDebugger& engine, const TExceptionBoxes& boxes) {
  for (const auto& [box, name] : kErrorBoxes) {
    const QString errorName = QLatin1String(name);
    if (boxes.*box) {
      Want(engine, errorName);
    } else {
      RemoveEnabled(engine, [&errorName](const QString& other) { return other == errorName; });
    }
  }
  QStringList wanted;
  if (boxes.exceptions) {
    wanted = ExceptionClassNames(boxes.classes);
    // A text such as " , " yields no names and so means every exception, like an empty one.
    if (wanted.isEmpty()) wanted = kAllExceptions;
  }
  // With A and B enabled and "B, C" listed, A is removed here, B keeps its settings and C is added
  // below. An unchecked box leaves `wanted` empty, so every enabled class breakpoint goes.
  RemoveEnabled(engine, [&wanted](const QString& name) {
    return !IsPhpErrorName(name) && !wanted.contains(name);
  });
  for (const QString& name : wanted) Want(engine, name);
}
