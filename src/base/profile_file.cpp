#include "base/profile_file.h"

#include <QFileInfo>
#include <utility>

#include "base/atomic_file.h"
#include "base/regular_file.h"

namespace {

enum class TLineKind { Other, Section, Key };

// One line as the profile rules see it, in offsets from the line's start: the name is
// line[nameStart, nameEnd), with the blanks around it. A key's value follows its '=' at
// nameEnd, up to `end` where the line break starts.
struct TParsedLine {
  TLineKind kind = TLineKind::Other;
  qsizetype nameStart = 0;
  qsizetype nameEnd = 0;
  qsizetype end = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

TParsedLine ParseLine(QByteArrayView line, bool firstLine) {
  TParsedLine parsed;
  qsizetype end = line.size();
  if (end > 0 && line.at(end - 1) == '\n') --end;
  if (end > 0 && line.at(end - 1) == '\r') --end;
  // A byte-order mark written by a Windows editor must not hide the first section header.
  qsizetype begin = firstLine && line.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (begin < end && IsBlank(line.at(begin))) ++begin;
  if (begin == end || line.at(begin) == ';') return parsed;

  if (line.at(begin) == '[') {
    const qsizetype close = line.indexOf(']', begin);
    if (close >= 0 && close < end) {
      parsed.kind = TLineKind::Section;
      parsed.nameStart = begin + 1;
      parsed.nameEnd = close;
    }
    return parsed;
  }

  const qsizetype equals = line.indexOf('=', begin);
  if (equals < 0 || equals >= end) return parsed;
  parsed.kind = TLineKind::Key;
  parsed.nameStart = begin;
  parsed.nameEnd = equals;
  parsed.end = end;
  return parsed;
}

// Where the value of a key line starts and ends, without the blanks around it. Found only for
// the key asked for: a value may be long.
std::pair<qsizetype, qsizetype> ValueRange(QByteArrayView line, const TParsedLine& parsed) {
  qsizetype start = parsed.nameEnd + 1;
  qsizetype end = parsed.end;
  while (start < end && IsBlank(line.at(start))) ++start;
  while (end > start && IsBlank(line.at(end - 1))) --end;
  return {start, end};
}

// Lines are found by their offsets in the text: where they start, and where the next one does
// (after the line break, or at the end of the text).
qsizetype LineEnd(const QByteArray& text, qsizetype start) {
  const qsizetype lineBreak = text.indexOf('\n', start);
  return lineBreak < 0 ? text.size() : lineBreak + 1;
}

QByteArrayView LineAt(const QByteArray& text, qsizetype start) {
  return QByteArrayView(text).sliced(start, LineEnd(text, start) - start);
}

// Hands each line of `text` that starts at or after `from` to `visit(start, line)`, its line
// break included, until `visit` returns false.
template <typename Visit>
void ForEachLine(const QByteArray& text, qsizetype from, Visit visit) {
  for (qsizetype start = from; start < text.size();) {
    const QByteArrayView line = LineAt(text, start);
    if (!visit(start, line)) return;
    start += line.size();
  }
}

// Whether the name written on a line (UTF-8) is `wanted`, both trimmed, without regard to case.
bool SameName(const TParsedLine& parsed, QByteArrayView line, const QString& wanted) {
  const QByteArrayView written = line.sliced(parsed.nameStart, parsed.nameEnd - parsed.nameStart);
  const QString name = wanted.trimmed();
  // No character takes more than four bytes: a longer name cannot match, and is not decoded
  // (it may be a line of many megabytes).
  if (written.trimmed().size() > 4 * name.size()) return false;
  return QString::fromUtf8(written).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The first `size` bytes of `value` or, when the cut would split a character, the bytes
// before that character.
QByteArrayView HeadOfValue(QByteArrayView value, qsizetype size) {
  if (value.size() <= size) return value;
  for (int back = 0; back < 3 && size > 0 && IsContinuationByte(value.at(size)); ++back) --size;
  return value.first(size);
}

}  // namespace

TProfileFile::TProfileFile(const QString& path) : path_(path), lineBreak_("\n") {
  if (!QFileInfo::exists(path)) return;
  // Settings are read at start-up: a FIFO or a device in a file's place must not block it.
  TRegularFile file;
  if (!file.Open(path) || !file.ReadAll(text_)) {
    text_.clear();
    readError_ = QStringLiteral("the file could not be read (%1)").arg(file.ErrorText());
    return;
  }
  // Inserted lines follow the file's own style, judged by its first line break.
  const qsizetype firstBreak = text_.indexOf('\n');
  if (firstBreak > 0 && text_.at(firstBreak - 1) == '\r') lineBreak_ = "\r\n";
}

bool TProfileFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

bool TProfileFile::ValueExists(const QString& section, const QString& key) const {
  return FindKey(section, key) >= 0;
}

int TProfileFile::KeyCount(const QString& section) const {
  const qsizetype header = FindSection(section);
  if (header < 0) return 0;
  int count = 0;
  ForEachLine(text_, LineEnd(text_, header), [&count](qsizetype, QByteArrayView line) {
    const TLineKind kind = ParseLine(line, false).kind;
    if (kind == TLineKind::Key) ++count;
    return kind != TLineKind::Section;
  });
  return count;
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
  const qsizetype start = FindKey(section, key);
  if (start < 0) return defaultValue;
  const QByteArrayView line = LineAt(text_, start);
  const auto [valueStart, valueEnd] = ValueRange(line, ParseLine(line, false));
  QString value = QString::fromUtf8(
      HeadOfValue(line.sliced(valueStart, valueEnd - valueStart), kMaxValueBytes));
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front()) {
    value = value.mid(1, value.size() - 2);
  }
  return value;
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const QString text = ReadString(section, key, QString());
  bool ok = false;
  const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                        ? text.mid(2).toInt(&ok, 16)
                        : text.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TProfileFile::CanHold(const QString& text) {
  return !text.contains(u'\n') && !text.contains(u'\r');
}

QString TProfileFile::LineBreakRefusal(const QString& what, const QString& fileName) {
  return QStringLiteral("%1 must not contain a line break: %2 keeps one value a line.")
      .arg(what, fileName);
}

bool TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!CanHold(section) || !CanHold(key) || !CanHold(value)) return false;
  const qsizetype start = FindKey(section, key);
  if (start >= 0) {
    // What was read goes back unchanged: a value cut at kMaxValueBytes keeps its whole line.
    if (ReadString(section, key, QString()) == value) return true;
    const QByteArrayView line = LineAt(text_, start);
    const auto [valueStart, valueEnd] = ValueRange(line, ParseLine(line, false));
    text_.replace(start + valueStart, valueEnd - valueStart, value.toUtf8());
    return true;
  }
  const QByteArray keyLine = key.trimmed().toUtf8() + '=' + value.toUtf8();
  const qsizetype header = FindSection(section);
  if (header < 0) {
    InsertLine(text_.size(), '[' + section.trimmed().toUtf8() + ']');
    InsertLine(text_.size(), keyLine);
    return true;
  }
  qsizetype insertAt = LineEnd(text_, header);
  ForEachLine(text_, insertAt, [&insertAt](qsizetype start, QByteArrayView line) {
    const TLineKind kind = ParseLine(line, false).kind;
    if (kind == TLineKind::Key) insertAt = start + line.size();
    return kind != TLineKind::Section;
  });
  InsertLine(insertAt, keyLine);
  return true;
}

bool TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteInteger(section, key, value ? 1 : 0);
}

void TProfileFile::EraseSection(const QString& section) {
  const qsizetype header = FindSection(section);
  if (header < 0) return;
  text_.remove(header, SectionEnd(header) - header);
}

bool TProfileFile::Save(QString* error) const {
  if (readError_.isEmpty()) return WriteFileAtomically(path_, text_, error);
  if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path_, readError_);
  return false;
}

qsizetype TProfileFile::FindSection(const QString& section) const {
  qsizetype found = -1;
  ForEachLine(text_, 0, [&](qsizetype start, QByteArrayView line) {
    const TParsedLine parsed = ParseLine(line, start == 0);
    if (parsed.kind == TLineKind::Section && SameName(parsed, line, section)) found = start;
    return found < 0;
  });
  return found;
}

qsizetype TProfileFile::SectionEnd(qsizetype header) const {
  qsizetype end = text_.size();
  ForEachLine(text_, LineEnd(text_, header), [&end](qsizetype start, QByteArrayView line) {
    if (ParseLine(line, false).kind != TLineKind::Section) return true;
    end = start;
    return false;
  });
  return end;
}

qsizetype TProfileFile::FindKey(const QString& section, const QString& key) const {
  const qsizetype header = FindSection(section);
  if (header < 0) return -1;
  qsizetype found = -1;
  ForEachLine(text_, LineEnd(text_, header), [&](qsizetype start, QByteArrayView line) {
    const TParsedLine parsed = ParseLine(line, false);
    if (parsed.kind == TLineKind::Key && SameName(parsed, line, key)) found = start;
    return found < 0 && parsed.kind != TLineKind::Section;
  });
  return found;
}

void TProfileFile::InsertLine(qsizetype at, const QByteArray& line) {
  // Only the last line can lack its line break; a line added after it needs one first.
  QByteArray inserted = line + lineBreak_;
  if (at > 0 && text_.at(at - 1) != '\n') inserted.prepend(lineBreak_);
  text_.insert(at, inserted);
}
