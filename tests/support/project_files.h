#pragma once

#include <QString>
#include <QStringList>

// Project files built on disk with real SQLite: the ones the program writes and damaged,
// foreign and hostile ones. The tests open them; the project fuzzer starts from them.
// Uses talvenix_core only, so the fuzzing build can link it without the test support.

// Every kind WriteProjectFile knows: "new", "old" (schema version 1) and "version-2" are usable
// project files (see the source for what each of the others holds).
QStringList ProjectFileKinds();

// Writes the kind of file to `path` (replacing what is there). False, with a warning,
// when it cannot.
bool WriteProjectFile(const QString& kind, const QString& path);
