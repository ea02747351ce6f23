#include "project/fresh_project_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "app/message_service.h"
#include "project/aside_name.h"
#include "project/file_transfer.h"
#include "project/project_settings.h"

namespace {

// Moves the file and whatever SQLite keeps beside it: a journal left behind would otherwise
// be rolled into the fresh file.
bool MoveAside(const QString& file, const QString& aside, QString& error) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    const QString from = file + QLatin1String(suffix);
    if (*suffix && !QFileInfo::exists(from)) continue;
    const QString to = aside + QLatin1String(suffix);
    QString reason;
    if (!MoveEntry(QFile::encodeName(from), QFile::encodeName(to), reason)) {
      error = QStringLiteral("Cannot rename %1 to %2: %3.").arg(from, to, reason);
      return false;
    }
  }
  return true;
}

}  // namespace

TProjectOpenResult OpenOfferingFreshFile(TProjectSettings& project,
                                         const std::function<bool(QString&)>& open,
                                         const QString& fresh, QWidget* parent, QString& error) {
  if (open(error)) return TProjectOpenResult::Opened;
  const QString file = project.UnusableFile();
  if (file.isEmpty()) return TProjectOpenResult::Failed;
  const QString aside = AsideName(file, QDateTime::currentDateTime());
  const QString question =
      QStringLiteral("%1\n\nStart %2? The old file is kept as %3.").arg(error, fresh, aside);
  if (Messages().Ask(parent, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return TProjectOpenResult::Declined;
  }
  if (!MoveAside(file, aside, error)) return TProjectOpenResult::Failed;
  return open(error) ? TProjectOpenResult::Opened : TProjectOpenResult::Failed;
}
