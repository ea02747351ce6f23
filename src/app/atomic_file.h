#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with exactly `bytes`, through a temporary file in the same
// folder that is renamed over the old one only once every byte is on disk: a full disk, a
// crash or a write error leaves the old file as it was. The old file's permissions are kept
// and a symbolic link is written through to its target. On failure returns false and, when
// given, sets `error` to "Cannot write PATH: reason".
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
