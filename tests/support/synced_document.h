#pragma once

#include <QString>

class Tfeditor;
class Tfmain;

// How long a test waits for the language server: intelephense starts in seconds but indexes a
// project a while longer on a busy machine.
constexpr int kLanguageServerMs = 60000;

// Opens the project `projectFile` in `window`, then its document `path`, and waits until the
// language server knows the document (TCodeIntelligence::IsSynced). The editor, focused; null,
// with the test failed, when the project or the document does not open or the server does not
// come in time.
Tfeditor* OpenSyncedDocument(Tfmain& window, const QString& projectFile, const QString& path);
