/*
 * Tries an open at most twice, with one question and one rename between the tries. Each early
 * return leaves in `error` the text that belongs to that outcome, so the caller can decide from
 * the result alone whether it still has to be shown.
 */
#include "project/fresh_project_file.h"

#include <QDateTime>
#include <QFile>

#include "project/aside_name.h"
#include "project/file_transfer.h"
#include "project/project_settings.h"
#include "widgets/message_service.h"

TProjectOpenResult OpenOfferingFreshFile(TProjectSettings& project,
                                         const std::function<bool(QString&)>& open,
                                         const QString& fresh, QWidget* parent, QString& error) {
  if (open(error)) return TProjectOpenResult::Opened;
  const QString file = project.UnusableFile();
  // No unusable file means a fresh one would not cure the failure, so the text from `open` goes
  // back as it is.
  if (file.isEmpty()) return TProjectOpenResult::Failed;
  const QString aside = AsideName(file, QDateTime::currentDateTime());
  const QString question =
      QStringLiteral("%1\n\nStart %2? The old file is kept as %3.").arg(error, fresh, aside);
  if (Messages().Ask(parent, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return TProjectOpenResult::Declined;
  }
  QString reason;
  if (!MoveEntry(QFile::encodeName(file), QFile::encodeName(aside), reason)) {
    error = QStringLiteral("Cannot rename %1 to %2: %3.").arg(file, aside, reason);
    return TProjectOpenResult::Failed;
  }
  // A second failure is final: its text replaces the first one and no new question follows.
  return open(error) ? TProjectOpenResult::Opened : TProjectOpenResult::Failed;
}
