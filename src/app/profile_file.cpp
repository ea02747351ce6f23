#include "app/profile_file.h"

#include <QFile>

#include "app/atomic_file.h"

namespace {

enum class TLineKind { Other, Section, Key };

// One line as the profile rules see it. For a key line, the value's bytes are
// line.mid(valueStart, valueEnd - valueStart), without the blanks around it.
struct TParsedLine {
  TLineKind kind = TLineKind::Other;
  QString name;
  qsizetype valueStart = 0;
  qsizetype valueEnd = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameName(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

TParsedLine ParseLine(const QByteArray& line, bool firstLine) {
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
      parsed.name = QString::fromUtf8(line.mid(begin + 1, close - begin - 1));
    }
    return parsed;
  }

  const qsizetype equals = line.indexOf('=', begin);
  if (equals < 0 || equals >= end) return parsed;
  parsed.kind = TLineKind::Key;
  parsed.name = QString::fromUtf8(line.mid(begin, equals - begin));
  parsed.valueStart = equals + 1;
  while (parsed.valueStart < end && IsBlank(line.at(parsed.valueStart))) ++parsed.valueStart;
  parsed.valueEnd = end;
  while (parsed.valueEnd > parsed.valueStart && IsBlank(line.at(parsed.valueEnd - 1))) {
    --parsed.valueEnd;
  }
  return parsed;
}

}  // namespace

TProfileFile::TProfileFile(const QString& path) : path_(path), lineBreak_("\n") {
  QFile file(path);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    readError_ = QStringLiteral("the file could not be read (%1)").arg(file.errorString());
    return;
  }
  const QByteArray bytes = file.readAll();
  for (qsizetype start = 0; start < bytes.size();) {
    const qsizetype lineBreak = bytes.indexOf('\n', start);
    const qsizetype next = lineBreak < 0 ? bytes.size() : lineBreak + 1;
    lines_.append(bytes.mid(start, next - start));
    start = next;
  }
  // Inserted lines follow the file's own style, judged by its first line break.
  const qsizetype firstBreak = bytes.indexOf('\n');
  if (firstBreak > 0 && bytes.at(firstBreak - 1) == '\r') lineBreak_ = "\r\n";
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
  for (qsizetype i = header + 1; i < end; ++i) {
    if (ParseLine(lines_.at(i), false).kind == TLineKind::Key) ++count;
  }
  return count;
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
  const qsizetype index = FindKey(section, key);
  if (index < 0) return defaultValue;
  const QByteArray& line = lines_.at(index);
  const TParsedLine parsed = ParseLine(line, false);
  QString value =
      QString::fromUtf8(line.mid(parsed.valueStart, parsed.valueEnd - parsed.valueStart));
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

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const qsizetype index = FindKey(section, key);
  if (index >= 0) {
    const TParsedLine parsed = ParseLine(lines_.at(index), false);
    lines_[index].replace(parsed.valueStart, parsed.valueEnd - parsed.valueStart, value.toUtf8());
    return;
  }
  const QByteArray keyLine = key.trimmed().toUtf8() + '=' + value.toUtf8();
  const qsizetype header = FindSection(section);
  if (header < 0) {
    InsertLine(lines_.size(), '[' + section.trimmed().toUtf8() + ']');
    InsertLine(lines_.size(), keyLine);
    return;
  }
  qsizetype lastKey = header;
  const qsizetype end = SectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    if (ParseLine(lines_.at(i), false).kind == TLineKind::Key) lastKey = i;
  }
  InsertLine(lastKey + 1, keyLine);
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteInteger(section, key, value ? 1 : 0);
}

void TProfileFile::EraseSection(const QString& section) {
  const qsizetype header = FindSection(section);
  if (header < 0) return;
  lines_.remove(header, SectionEnd(header) - header);
}

bool TProfileFile::Save(QString* error) const {
  if (readError_.isEmpty()) return WriteFileAtomically(path_, lines_.join(), error);
  if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path_, readError_);
  return false;
}

qsizetype TProfileFile::FindSection(const QString& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const TParsedLine parsed = ParseLine(lines_.at(i), i == 0);
    if (parsed.kind == TLineKind::Section && SameName(parsed.name, section)) return i;
  }
  return -1;
}

qsizetype TProfileFile::SectionEnd(qsizetype header) const {
  for (qsizetype i = header + 1; i < lines_.size(); ++i) {
    if (ParseLine(lines_.at(i), false).kind == TLineKind::Section) return i;
  }
  return lines_.size();
}

qsizetype TProfileFile::FindKey(const QString& section, const QString& key) const {
  const qsizetype header = FindSection(section);
  if (header < 0) return -1;
  const qsizetype end = SectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    const TParsedLine parsed = ParseLine(lines_.at(i), false);
    if (parsed.kind == TLineKind::Key && SameName(parsed.name, key)) return i;
  }
  return -1;
}

void TProfileFile::InsertLine(qsizetype index, const QByteArray& text) {
  if (index > 0 && !lines_.at(index - 1).endsWith('\n')) lines_[index - 1] += lineBreak_;
  lines_.insert(index, text + lineBreak_);
}
