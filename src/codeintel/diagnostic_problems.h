#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "codeintel/problem.h"
#include "lsp/lsp_types.h"

// The problems of `path` that a language server's diagnostics tell, by who reported them: each
// diagnostic's own source, `fallbackSource` (the server's name) for one without. Lines and
// columns from 1; an empty range marks the whole line.
QHash<QString, QList<TProblem>> ProblemsOfDiagnostics(const QString& path,
                                                      const QList<TLspDiagnostic>& diagnostics,
                                                      const QString& fallbackSource);
