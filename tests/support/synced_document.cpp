/*
 * Runs the opening steps as test checks, so the first that fails skips the rest.
 */
#include "support/synced_document.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

#include "app/main_window.h"
#include "codeintel/code_intelligence.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "project/project_commands.h"

// The steps sit in a void lambda because a failing QVERIFY returns without a value.
Tfeditor* OpenSyncedDocument(Tfmain& window, const QString& projectFile, const QString& path) {
  Tfeditor* editor = nullptr;
  [&] {
    QVERIFY(window.ProjectCommands()->OpenProject(projectFile));
    QVERIFY(window.OpenEditableFile(path));
    editor = window.FileManager()->ActiveEditor();
    const TCodeIntelligence* intelligence = window.CodeIntelligence();
    QTRY_VERIFY_WITH_TIMEOUT(intelligence->Client() && intelligence->IsSynced(editor),
                             kLanguageServerMs);
    editor->SynEditor()->setFocus();
  }();
  // A timed-out wait leaves `editor` set, so the test's state decides, not the pointer.
  return QTest::currentTestFailed() ? nullptr : editor;
}
