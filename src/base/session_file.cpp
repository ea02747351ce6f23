/*
 * Stores a session as one JSON object and reads it back. Reading is lenient: a file that cannot be
 * opened or parsed gives a session without documents, and entries without a path are dropped. The
 * active document is kept as an index into the list, so the reader has to renumber it when entries
 * are dropped.
 */
#include "base/session_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "base/atomic_file.h"
#include "base/config_dir.h"

namespace {

// Reader and writer share these keys; after a change here, values saved under the old key read as
// missing.
const QString kDocuments = QStringLiteral("documents");
const QString kActive = QStringLiteral("active");
const QString kProject = QStringLiteral("project");
const QString kPath = QStringLiteral("path");
const QString kLine = QStringLiteral("line");
const QString kColumn = QStringLiteral("column");
const QString kFirstVisibleLine = QStringLiteral("firstVisibleLine");

// The file is ours, but may have been edited by hand: a number from it is at least 1.
int Position(const QJsonObject& object, const QString& key) {
  // A missing or non-numeric value gives 1, and so does -5.
  return std::max(1, object.value(key).toInt(1));
}

}  // namespace

QString SessionFilePath() { return GetConfigDir() + QStringLiteral("session.json"); }

TSession ReadSessionFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  TSession session;
  const QJsonArray documents = root.value(kDocuments).toArray();
  const int active = root.value(kActive).toInt(-1);
  for (qsizetype i = 0; i < documents.size(); ++i) {
    const QJsonObject entry = documents.at(i).toObject();
    const QString documentPath = entry.value(kPath).toString();
    if (documentPath.isEmpty()) continue;
    // The index counts kept entries: with active 2 and the first of three entries lacking a path,
    // it becomes 1. If the active entry itself is dropped, the default stays.
    if (i == active) session.active = int(session.documents.size());
    session.documents.append({documentPath, Position(entry, kLine), Position(entry, kColumn),
                              Position(entry, kFirstVisibleLine)});
  }
  session.project = root.value(kProject).toString();
  return session;
}

bool WriteSessionFile(const QString& path, const TSession& session, QString* error) {
  QJsonArray documents;
  for (const TSessionDocument& document : session.documents) {
    documents.append(QJsonObject{{kPath, document.path},
                                 {kLine, document.line},
                                 {kColumn, document.column},
                                 {kFirstVisibleLine, document.firstVisibleLine}});
  }
  const QJsonObject root{
      {kDocuments, documents}, {kActive, session.active}, {kProject, session.project}};
  return WriteFileAtomically(path, QJsonDocument(root).toJson(), error);
}
