/*
 * Turns the open documents and project into a plain session record, and replays such a record
 * later. The active document is stored as an index into the saved list and turned back into a path
 * on reopening, because documents may be left out on either side. Only paths that no longer exist
 * end up in the returned line.
 */
#include "project/session_keeper.h"

#include <QFileInfo>
#include <QStringList>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "project/project_commands.h"
#include "project/project_settings.h"

TSession CaptureSession(const TFileManager& files, const TProjectSettings* project) {
  TSession session;
  const TOpenFileInfo* active = files.ActiveDocument();
  for (const TOpenFileInfo& document : files.Documents()) {
    // A document never saved has no file to open again; its text, when it matters, is kept
    // by the recovery copies. A read-only copy stands for a file that is not here.
    if (document.IsNew || document.ReadOnly) continue;
    // The size before the append is the index this document is about to get. With an unsaved first
    // tab and the third tab active, the result is 1, not 2.
    if (&document == active) session.active = int(session.documents.size());
    const Tfeditor::TPlace place = document.Editor->Place();
    session.documents.append({document.FileName, place.line, place.column, place.firstVisibleLine});
  }
  if (project) session.project = project->FilePath();
  return session;
}

QString ReopenSession(const TSession& session, TFileManager& files, TProjectCommands& projects) {
  QStringList missing;
  // A project that is open already wins, and the session's project is then not looked for either.
  if (!session.project.isEmpty() && !projects.CurrentProject()) {
    if (QFileInfo::exists(session.project)) {
      projects.OpenProject(session.project);
    } else {
      missing << session.project;
    }
  }
  QString activePath;
  for (int i = 0; i < session.documents.size(); ++i) {
    const TSessionDocument& document = session.documents.at(i);
    if (!QFileInfo::exists(document.path)) {
      missing << document.path;
      continue;
    }
    if (!files.OpenFile(document.path)) continue;
    // Relies on OpenFile having made this document the active one, so a failed open must skip this
    // line.
    files.ActiveEditor()->SetPlace({document.line, document.column, document.firstVisibleLine});
    if (i == session.active) activePath = document.path;
  }
  // Each open above changed the active document, so the wanted one is opened again last to bring
  // it to the front.
  if (!activePath.isEmpty()) files.OpenFile(activePath);
  if (missing.isEmpty()) return {};
  return QStringLiteral("Skipped from the last session (no longer there): %1")
      .arg(missing.join(QStringLiteral(", ")));
}
