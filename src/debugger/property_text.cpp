/*
 * Writes debugger values as text, either to be read or to be put back into PHP source. Both public
 * functions branch on the property's type and share Quoted for strings; its source flag decides
 * whether "$" is escaped. PropertyLiteral reuses PropertyValueText for the simple types, so a
 * change to how those read also changes what an editor is given.
 */
#include "debugger/property_text.h"

#include "debugger/dbgp_responses.h"

namespace {

bool IsOctalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); }

// The escape PHP reads back as `c` in a double-quoted string; empty when `c` stands for itself.
// `next` is the character after it: "\0" followed by a digit would read as a longer octal number.
// A "$" needs one only in source, where it would start a variable.
QString Escape(QChar c, QChar next, bool source) {
  switch (c.unicode()) {
    case '\\':
      return QStringLiteral("\\\\");
    case '"':
      return QStringLiteral("\\\"");
    case '$':
      return source ? QStringLiteral("\\$") : QString();
    case '\n':
      return QStringLiteral("\\n");
    case '\r':
      return QStringLiteral("\\r");
    case '\t':
      return QStringLiteral("\\t");
    case '\v':
      return QStringLiteral("\\v");
    case '\f':
      return QStringLiteral("\\f");
    case 0:
      // A NUL before "7" becomes "\0007", which PHP reads as a NUL and then "7", as an octal
      // escape takes at most three digits.
      return IsOctalDigit(next) ? QStringLiteral("\\000") : QStringLiteral("\\0");
    default:
      break;
  }
  // Two hex digits in every case, so 0x01 before an "A" is "\x01A" and the "A" is not drawn into
  // the escape.
  if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
    return QStringLiteral("\\x") +
           QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
  }
  return {};
}

// Must name every character that Escape changes: one left out here would go unescaped in a text
// that has no other.
bool NeedsEscapes(const QString& text, bool source) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == '\\' || u == '"' || (source && u == '$')) return true;
  }
  return false;
}

QString Quoted(const QString& text, bool source) {
  // Most values are plain text; a context may hold thousands of them.
  if (!NeedsEscapes(text, source)) return QLatin1Char('"') + text + QLatin1Char('"');
  QString quoted;
  quoted.reserve(text.size() + 2);
  quoted += QLatin1Char('"');
  for (qsizetype i = 0; i < text.size(); ++i) {
    // At the end of the text this is a null character, which is no octal digit, so a final NUL
    // takes the short form.
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    const QString escape = Escape(text[i], next, source);
    if (escape.isEmpty()) {
      quoted += text[i];
    } else {
      quoted += escape;
    }
  }
  quoted += QLatin1Char('"');
  return quoted;
}

}  // namespace

QString PropertyValueText(const TxProperty& property) {
  const QString& type = property.type;
  if (type == QLatin1String("string")) {
    return Quoted(property.Value(), /*source=*/false) +
           (property.Cut() ? QStringLiteral("\u2026") : QString());
  }
  if (type == QLatin1String("array") || type == QLatin1String("hash")) {
    return QStringLiteral("array(%1)").arg(property.numchildren);
  }
  if (type == QLatin1String("object")) {
    return QStringLiteral("%1{%2}").arg(property.classname).arg(property.numchildren);
  }
  if (type == QLatin1String("bool")) {
    // A bool's value arrives as "1" when true; any other text reads as false.
    return property.Value() == QLatin1String("1") ? QStringLiteral("true")
                                                  : QStringLiteral("false");
  }
  if (type == QLatin1String("null")) return QStringLiteral("null");
  if (type == QLatin1String("uninitialized")) return QStringLiteral("uninitialized");
  // Numbers, resources and types not named above.
  return property.Value();
}

std::optional<QString> PropertyLiteral(const TxProperty& property) {
  const QString& type = property.type;
  if (type == QLatin1String("string")) {
    // A literal made from the start alone would lose the rest of the string when written back.
    if (property.Cut()) return std::nullopt;
    return Quoted(property.Value(), /*source=*/true);
  }
  if (type == QLatin1String("int") || type == QLatin1String("float") ||
      type == QLatin1String("bool") || type == QLatin1String("null")) {
    return PropertyValueText(property);
  }
  return std::nullopt;
}
