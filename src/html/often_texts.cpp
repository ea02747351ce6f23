#include "html/often_texts.h"

#include <QDir>
#include <QFileInfo>

#include "app/config_dir.h"
#include "app/text_list_file.h"

QString OftenTextsPath() { return GetConfigDir() + QStringLiteral("UserData/often.txt"); }

std::optional<QStringList> ReadOftenTexts() {
  const QString path = OftenTextsPath();
  if (!QFileInfo::exists(path)) return std::nullopt;
  return ReadTextLines(path);
}

bool WriteOftenTexts(const QStringList& entries, QString* error) {
  const QString path = OftenTextsPath();
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the folder %1").arg(folder);
    return false;
  }
  return WriteTextLines(path, entries, error);
}

QString OftenEntryText(const QString& entry) {
  const qsizetype colon = entry.indexOf(QLatin1Char(':'));
  return entry.mid(colon + 1).trimmed();
}

bool OftenTextNeedsReview(const QString& text) {
  // Characters as the user counts them: a pair of UTF-16 surrogates is one.
  return QStringView(text).toUcs4().size() > kOftenTextDirectLimit;
}
