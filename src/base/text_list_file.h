#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Plain list files of the configuration folder (histories, recent lists): UTF-8 text, one
// entry a line, newest first.

// The file's lines without their line breaks; a missing or unreadable file gives no lines.
QStringList ReadTextLines(const QString& path);

// Hands the file's lines, without their line breaks, one by one to `take`, until it returns
// false or the file ends; reading stops there, so a caller that needs only the first few
// lines of an oversized file reads no more. A missing or unreadable file has no lines.
void ForEachTextLine(const QString& path, const std::function<bool(const QString& line)>& take);

// Writes the lines, each followed by '\n', through a temporary file renamed over the old
// one, so an interrupted write never leaves a half list. On failure returns false and, when
// given, sets `error` to a readable reason.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// WriteTextLines, after creating the file's folder (and its parents) when it is missing.
bool WriteTextLinesCreatingFolder(const QString& path, const QStringList& lines,
                                  QString* error = nullptr);
