#include "app/profile_file.h"

#include <QFile>
#include <utility>

#include "app/atomic_file.h"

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
  QFile file(path);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    readError_ = QStringLiteral("the file could not be read (%1)").arg(file.errorString());
    return;
  }
  text_ = file.readAll();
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
  const qsizetype end = SectionEnd(header);
  for (qsizetype line = LineEnd(header); line < end; line = LineEnd(line)) {
    if (ParseLine(LineAt(line), false).kind == TLineKind::Key) ++count;
  }
  return count;
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
  const qsizetype start = FindKey(section, key);
  if (start < 0) return defaultValue;
  const QByteArrayView line = LineAt(start);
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
    const QByteArrayView line = LineAt(start);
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
  qsizetype insertAt = LineEnd(header);
  const qsizetype end = SectionEnd(header);
  for (qsizetype line = insertAt; line < end; line = LineEnd(line)) {
    if (ParseLine(LineAt(line), false).kind == TLineKind::Key) insertAt = LineEnd(line);
  }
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

QByteArrayView TProfileFile::LineAt(qsizetype start) const {
  return QByteArrayView(text_).sliced(start, LineEnd(start) - start);
}

qsizetype TProfileFile::LineEnd(qsizetype start) const {
  const qsizetype lineBreak = text_.indexOf('\n', start);
  return lineBreak < 0 ? text_.size() : lineBreak + 1;
}

qsizetype TProfileFile::FindSection(const QString& section) const {
  for (qsizetype start = 0; start < text_.size(); start = LineEnd(start)) {
    const QByteArrayView line = LineAt(start);
    const TParsedLine parsed = ParseLine(line, start == 0);
    if (parsed.kind == TLineKind::Section && SameName(parsed, line, section)) return start;
  }
  return -1;
}

qsizetype TProfileFile::SectionEnd(qsizetype header) const {
  for (qsizetype start = LineEnd(header); start < text_.size(); start = LineEnd(start)) {
    if (ParseLine(LineAt(start), false).kind == TLineKind::Section) return start;
  }
  return text_.size();
}

qsizetype TProfileFile::FindKey(const QString& section, const QString& key) const {
  const qsizetype header = FindSection(section);
  if (header < 0) return -1;
  const qsizetype end = SectionEnd(header);
  for (qsizetype start = LineEnd(header); start < end; start = LineEnd(start)) {
    const QByteArrayView line = LineAt(start);
    const TParsedLine parsed = ParseLine(line, false);
    if (parsed.kind == TLineKind::Key && SameName(parsed, line, key)) return start;
  }
  return -1;
}

void TProfileFile::InsertLine(qsizetype at, const QByteArray& line) {
  // Only the last line can lack its line break; a line added after it needs one first.
  QByteArray inserted = line + lineBreak_;
  if (at > 0 && text_.at(at - 1) != '\n') inserted.prepend(lineBreak_);
  text_.insert(at, inserted);
}
