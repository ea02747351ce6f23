/*
 * Keeps the list in one text file under the user data folder and works out what an entry inserts;
 * reading and writing share the path from OftenTextsPath().
 */
#include "html/often_texts.h"

#include <QFileInfo>

#include "base/config_dir.h"
#include "base/text_list_file.h"

QString OftenTextsPath() { return UserDataDir() + QStringLiteral("often.txt"); }

std::optional<QStringList> ReadOftenTexts() {
  const QString path = OftenTextsPath();
  if (!QFileInfo::exists(path)) return std::nullopt;
  return ReadTextLines(path);
}

bool WriteOftenTexts(const QStringList& entries, QString* error) {
  return WriteTextLinesCreatingFolder(OftenTextsPath(), entries, error);
}

QString OftenEntryText(const QString& entry) {
  // Without a colon indexOf gives -1, so mid(0) takes the whole entry; "a: b:c" gives "b:c".
  const qsizetype colon = entry.indexOf(QLatin1Char(':'));
  return entry.mid(colon + 1).trimmed();
}

bool OftenTextNeedsReview(const QString& text) {
  // Characters as the user counts them: a pair of UTF-16 surrogates is one.
  return QStringView(text).toUcs4().size() > kOftenTextDirectLimit;
}
