#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// An INI ("profile") file read and edited with the Windows private-profile rules, for
// Settings.ini, search.ini and php.ini. Unlike QSettings it never rewrites the file: a write
// changes or inserts exactly one line and every other byte (comments, blank lines, unknown
// lines, the file's CR LF or LF line breaks) is saved back as it was read.
//
// Rules: a line "[name]" starts a section; "key=value" is a key line of the section above
// it; a line whose first non-blank character is ';' is a comment. Section and key names are
// compared trimmed and without regard to case. When a section appears twice, only the first
// one is read and written. Lines are kept as raw bytes; names and values are UTF-8.
class TProfileFile {
 public:
  // The most bytes of a value that ReadString gives (cut before a character that would not fit
  // whole). Values are paths, numbers and short lists; a line edit holds no more either, so a
  // longer value shown in a dialog and confirmed comes back as read and leaves its line alone.
  static constexpr qsizetype kMaxValueBytes = 32767;

  // Reads `path`. A missing or unreadable file reads as an empty one.
  explicit TProfileFile(const QString& path);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // The number of key lines in the section; 0 when it is missing.
  int KeyCount(const QString& section) const;

  // The value trimmed, without one pair of enclosing double or single quotes, at most
  // kMaxValueBytes of it; `defaultValue` when the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // The value as a decimal integer (or hexadecimal written "0x.."); `defaultValue` when the
  // key is missing or its value is not such a number.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  // True when the value's integer is not 0.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

  // Whether `text` can be written as a section name, key or value: a line break in it would end
  // the line, and what follows would be read as a line of its own.
  static bool CanHold(const QString& text);
  // The message that refuses a value `what` names ("The path of php") for holding a line break,
  // the value being meant for the file called `fileName`.
  static QString LineBreakRefusal(const QString& what, const QString& fileName);

  // Change the file in memory only; Save() writes it. An existing key keeps its line and
  // everything on it but the value; writing the value that ReadString gives leaves the line
  // as it is (quotes and the part past kMaxValueBytes included). A new key goes after the last
  // key line of its section (right after the header when it has none); a new section is
  // appended at the end. False, and nothing changes, when the section, key or value cannot be
  // held (CanHold).
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);
  // Removes the section: its header and every line up to the next section.
  void EraseSection(const QString& section);

  // Writes the text through a temporary file renamed over the old one. Refuses a file that
  // exists but could not be read, so its contents are never replaced by the few lines written
  // since. On failure returns false and, when given, sets `error` to a readable reason.
  bool Save(QString* error = nullptr) const;

 private:
  // Sections and keys are found by the offsets in `text_` where their lines start.
  qsizetype FindSection(const QString& section) const;
  qsizetype SectionEnd(qsizetype header) const;
  qsizetype FindKey(const QString& section, const QString& key) const;
  void InsertLine(qsizetype at, const QByteArray& line);

  QString path_;
  QString readError_;
  QByteArray lineBreak_;
  QByteArray text_;  // the file as read, with the changes made since
};
