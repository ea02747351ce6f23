/*
 * Builds the user-visible wording for breakpoints and for stops on exceptions. The functions keep
 * no state; the place and exception texts share IsPhpErrorName to tell a PHP error from a class
 * name, and the hit condition text uses Ordinal.
 */
#include "debugger/breakpoint_texts.h"

#include <QDir>
#include <QFileInfo>

bool IsPhpErrorName(const QString& name) {
  for (const char* error : kPhpErrorNames) {
    // The comparison is case-sensitive: Warning is a PHP error, while warning counts as a class
    // name.
    if (name == QLatin1String(error)) return true;
  }
  return false;
}

QString BreakpointPlaceText(const TBreakPoint& breakpoint) {
  switch (breakpoint.Kind) {
    case TBreakpointKind::Line:
      return QStringLiteral("%1:%2")
          .arg(QFileInfo(breakpoint.FileName).fileName())
          .arg(breakpoint.Line);
    case TBreakpointKind::Call:
      return QStringLiteral("%1() call").arg(breakpoint.Name);
    case TBreakpointKind::Return:
      return QStringLiteral("%1() return").arg(breakpoint.Name);
    case TBreakpointKind::Exception:
      // Has to come before the next test: the star is in kPhpErrorNames too and would read "PHP
      // *".
      if (breakpoint.Name == QLatin1String("*")) return QStringLiteral("every PHP error");
      if (IsPhpErrorName(breakpoint.Name)) return QStringLiteral("PHP ") + breakpoint.Name;
      return QStringLiteral("exception ") + breakpoint.Name;
  }
  return {};
}

QString BreakpointPlaceToolTip(const TBreakPoint& breakpoint) {
  if (breakpoint.Kind != TBreakpointKind::Line) return BreakpointPlaceText(breakpoint);
  return QStringLiteral("%1, line %2")
      .arg(QDir::toNativeSeparators(breakpoint.FileName))
      .arg(breakpoint.Line);
}

// The last two digits are tested first because 11, 12 and 13 take "th" in spite of their last
// digit: 111 gives 11 and so 111th, while 122 gives 22, then 2, and so 122nd.
QString Ordinal(int number) {
  const int lastTwo = number % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (number % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return QString::number(number) + QLatin1String(suffix);
}

// The percent sign is spelled out, so % with 4 reads "every 4th"; other operators are shown as
// they are, as in ">= 3".
QString HitConditionText(const TBreakPoint& breakpoint) {
  if (breakpoint.HitValue <= 0) return {};
  if (breakpoint.HitCondition == QLatin1String("%")) {
    return QStringLiteral("every ") + Ordinal(breakpoint.HitValue);
  }
  return QStringLiteral("%1 %2").arg(breakpoint.HitCondition).arg(breakpoint.HitValue);
}

QString ExceptionBreakText(const QString& exception, const QString& message, const QString& file,
                           int line) {
  QString text = QStringLiteral("Stopped at ");
  if (IsPhpErrorName(exception)) text += QStringLiteral("PHP ");
  text += exception;
  if (!message.isEmpty()) text += QStringLiteral(": ") + message;
  if (!file.isEmpty() && line > 0) {
    text += QStringLiteral(" (%1:%2)").arg(QFileInfo(file).fileName()).arg(line);
  }
  return text;
}
