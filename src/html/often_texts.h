#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The often-used texts: a list file "UserData/often.txt" in the configuration folder, one
// entry a line. An entry is a bare text, or a label, a colon and the text.

// The full path of the list file.
QString OftenTextsPath();

// The entries as they stand in the file, labels included; nothing when there is no file.
std::optional<QStringList> ReadOftenTexts();

// Replaces the file with `entries`, creating its folder when it is missing. On failure returns
// false and sets `error` to a readable reason.
bool WriteOftenTexts(const QStringList& entries, QString* error);

// What an entry inserts: everything after its first colon (the whole entry without one),
// without leading and trailing blanks.
QString OftenEntryText(const QString& entry);

// Texts up to this many characters go into the document at once; longer ones are shown for a
// last look first.
constexpr int kOftenTextDirectLimit = 20;
bool OftenTextNeedsReview(const QString& text);
