/*
 * Builds each debugger command as one line of bytes: the command's name, its options starting with
 * the transaction id, and for some commands a data part after " -- ". The functions keep no state,
 * so the caller chooses the ids and matches the answers to them. Text that could break the line
 * apart is made harmless in one of three ways: paths become file URIs, names go through Quoted,
 * and expressions or code go through Base64Data.
 */
#include "debugger/dbgp_commands.h"

#include "base/path_helpers.h"
#include "debugger/breakpoint.h"

// With id 5, feature "max_depth" and value "1" this gives "feature_set -i 5 -n max_depth -v 1".
QByteArray FeatureSetCommand(int id, const QString& feature, const QString& value) {
  return QStringLiteral("feature_set -i %1 -n %2 -v %3").arg(id).arg(feature, value).toUtf8();
}

QByteArray FeatureGetCommand(int id, const QString& feature) {
  return QStringLiteral("feature_get -n %1 -i %2").arg(feature).arg(id).toUtf8();
}

QByteArray BreakpointSetCommand(int id, const QString& path, int line, bool temporary) {
  // One arg() call: a percent-encoded byte such as %2B must not be taken for a placeholder.
  QByteArray command = QStringLiteral("breakpoint_set -i %1 -t line -f %2 -n %3")
                           .arg(QString::number(id), PathToFileUri(path), QString::number(line))
                           .toUtf8();
  if (temporary) command += " -r 1";
  return command;
}

namespace {

// A value for an option, in double quotes: Xdebug reads \\ and \" inside them.
QString Quoted(const QString& text) {
  QString quoted = text;
  // Backslashes must be doubled first: the other way round, the backslash put before a quote would
  // itself be doubled and the quote would end the value. The text a"b becomes "a\"b" and a\b
  // becomes "a\\b".
  quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('"'), QLatin1String("\\\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The text 1+1 gives " -- MSsx". Options must stand before this part, so it is appended last.
QByteArray Base64Data(const QString& text) { return " -- " + text.toUtf8().toBase64(); }

// The options naming a variable: "-d DEPTH [-c CONTEXT] -n "NAME"".
QString VariableOptions(const QString& fullname, int depth, int context) {
  QString options = QStringLiteral("-d ") + QString::number(depth);
  // A negative context drops the option altogether; 0 is a real context and is sent.
  if (context >= 0) options += QStringLiteral(" -c ") + QString::number(context);
  return options + QStringLiteral(" -n ") + Quoted(fullname);
}

}  // namespace

QByteArray BreakpointSetCommand(int id, const TBreakPoint& breakpoint, const QString& serverPath) {
  QString command = QStringLiteral("breakpoint_set -i ") + QString::number(id);
  switch (breakpoint.Kind) {
    case TBreakpointKind::Line:
      // A condition changes the type of the breakpoint here, but its text can only follow once all
      // options are written.
      command += breakpoint.Condition.isEmpty() ? QStringLiteral(" -t line -f ")
                                                : QStringLiteral(" -t conditional -f ");
      command +=
          PathToFileUri(serverPath) + QStringLiteral(" -n ") + QString::number(breakpoint.Line);
      break;
    case TBreakpointKind::Call:
    case TBreakpointKind::Return: {
      command += breakpoint.Kind == TBreakpointKind::Call ? QStringLiteral(" -t call")
                                                          : QStringLiteral(" -t return");
      // Xdebug names a method by its class (-a) and its name (-m).
      const qsizetype separator = breakpoint.Name.indexOf(QLatin1String("::"));
      // "Foo::bar" has its separator at 3, so the class is left(3), "Foo", and the method mid(5),
      // "bar". A name without "::" is sent whole as a function.
      if (separator >= 0) {
        command += QStringLiteral(" -a ") + Quoted(breakpoint.Name.left(separator)) +
                   QStringLiteral(" -m ") + Quoted(breakpoint.Name.mid(separator + 2));
      } else {
        command += QStringLiteral(" -m ") + Quoted(breakpoint.Name);
      }
      break;
    }
    case TBreakpointKind::Exception:
      command += QStringLiteral(" -t exception -x ") + Quoted(breakpoint.Name);
      break;
  }
  // Only the disabled state is sent, since a new breakpoint is enabled by default.
  if (!breakpoint.Enabled) command += QStringLiteral(" -s disabled");
  // A hit value of 0 sends neither option, so every hit counts. A value of 3 with the condition
  // ">=" adds "-h 3 -o >=".
  if (breakpoint.HitValue > 0) {
    command += QStringLiteral(" -h ") + QString::number(breakpoint.HitValue) +
               QStringLiteral(" -o ") + breakpoint.HitCondition;
  }
  QByteArray bytes = command.toUtf8();
  // Only line breakpoints send their condition; one set on another kind is left out of the
  // command.
  if (breakpoint.Kind == TBreakpointKind::Line && !breakpoint.Condition.isEmpty()) {
    bytes += Base64Data(breakpoint.Condition);
  }
  return bytes;
}

QByteArray BreakpointRemoveCommand(int id, const QString& breakpointId) {
  return QStringLiteral("breakpoint_remove -i %1 -d %2").arg(id).arg(breakpointId).toUtf8();
}

// With id 4, "$a" and page 1 the defaults give: property_get -i 4 -d 0 -n "$a" -p 1. The single
// arg() call keeps a "%3" inside an array key from being replaced by the page.
QByteArray PropertyGetCommand(int id, const QString& fullname, int page, int depth, int context) {
  return QStringLiteral("property_get -i %1 %2 -p %3")
      .arg(QString::number(id), VariableOptions(fullname, depth, context), QString::number(page))
      .toUtf8();
}

QByteArray PropertyValueCommand(int id, const QString& fullname, int depth, int context) {
  // -m 0: Xdebug cuts this one at max_data too unless told otherwise.
  return QStringLiteral("property_value -i %1 -m 0 %2")
      .arg(QString::number(id), VariableOptions(fullname, depth, context))
      .toUtf8();
}

QByteArray PropertySetCommand(int id, const QString& fullname, int depth, int context,
                              const QString& value) {
  return QStringLiteral("property_set -i %1 %2")
             .arg(QString::number(id), VariableOptions(fullname, depth, context))
             .toUtf8() +
         Base64Data(value);
}

// Takes the context before the depth, the reverse of the property commands; both are ints, so the
// compiler does not notice a swap.
QByteArray ContextGetCommand(int id, int context, int depth) {
  return QStringLiteral("context_get -i %1 -d %2 -c %3").arg(id).arg(depth).arg(context).toUtf8();
}

QByteArray EvalCommand(int id, const QString& code) {
  return "eval -i " + QByteArray::number(id) + Base64Data(code);
}

// The expression is embedded as base64, whose characters include no quote or backslash, so it
// cannot end the PHP string around it. For "1 +" the parser sees "<?php return 1 +;" and the catch
// returns its message. The closure makes the try block usable as a single expression with a value.
QString ParseCheckCode(const QString& expression) {
  return QStringLiteral(
             "(function () { try { token_get_all('<?php return ' . base64_decode('%1') . ';', "
             "TOKEN_PARSE); return null; } catch (\\ParseError $e) { return $e->getMessage(); } "
             "})()")
      .arg(QString::fromLatin1(expression.toUtf8().toBase64()));
}

QByteArray StdoutCommand(int id, int mode) {
  return "stdout -i " + QByteArray::number(id) + " -c " + QByteArray::number(mode);
}

QByteArray SourceCommand(int id, const QString& path) {
  // Joined with + rather than arg(), so the percent-encoded bytes of the URI stay as they are.
  return "source -i " + QByteArray::number(id) + " -f " + PathToFileUri(path).toUtf8();
}

QByteArray PlainCommand(const char* name, int id) {
  return QByteArray(name) + " -i " + QByteArray::number(id);
}
