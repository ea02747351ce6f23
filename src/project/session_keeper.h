#pragma once

#include <QString>

#include "base/session_file.h"

class TFileManager;
class TProjectCommands;
class TProjectSettings;

// The window's side of the session file: what is open now, and opening it all again.

// The documents of `files` that have a file, in tab order, each with its caret and view; the
// active one, when it has a file; and the file of `project` (null: no project).
TSession CaptureSession(const TFileManager& files, const TProjectSettings* project);

// Opens `session` again: its project (when no project is open yet), then each document whose
// file still exists, with its caret and view, and finally makes its active document active.
// A document open already (a recovered copy, say) is only placed, never opened twice.
// Returns one line for the Messages pane naming what no longer exists, empty when nothing
// is missing. A file that exists but cannot be opened is told to the user as Open tells it.
QString ReopenSession(const TSession& session, TFileManager& files, TProjectCommands& projects);
