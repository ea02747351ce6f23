#pragma once

#include <QByteArray>
#include <QString>

// Whole files as bytes, for tests that compare files byte for byte.

// The file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);

// Creates or replaces the file with exactly `bytes`.
bool WriteBytes(const QString& path, const QByteArray& bytes);
