/*
 * Turns a session's state, file and line into a one-line title, with paths cut to their file
 * names.
 */
#include "debugger/session_title.h"

#include <QFileInfo>

#include "debugger/ide_debugger.h"

QString SessionTitle(const TSessionInfo& session) {
  QString where;
  switch (session.State) {
    case dsBreak:
      where = session.File == session.Script || session.File.isEmpty()
                  ? QStringLiteral("at a break, line %1").arg(session.Line)
                  : QStringLiteral("at a break, %1:%2")
                        .arg(QFileInfo(session.File).fileName())
                        .arg(session.Line);
      break;
    case dsRunning:
    case dsStarting:
      where = QStringLiteral("running");
      break;
    case dsStopping:
    case dsStopped:
      where = QStringLiteral("ending");
      break;
  }
  const QString script =
      session.Script.isEmpty() ? QStringLiteral("(no file)") : QFileInfo(session.Script).fileName();
  // The number goes in first; script and state are then filled in one pass, so a %3 in a file name
  // is not taken for a placeholder.
  return QStringLiteral("Request %1: %2 \u2014 %3").arg(session.Number).arg(script, where);
}
