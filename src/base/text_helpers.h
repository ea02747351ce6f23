#pragma once

#include <QString>

// True for 0-9, a-z and A-Z only.
bool IsAlphaNumChar(QChar c);

// The text with each of the 29 punctuation characters , . < > ? / ; : " [ ] { } | \ ` ~ ! # $
// % ^ & * ( ) - + = replaced by a space; apostrophe, underscore and '@' stay.
QString PunctuationToSpaces(const QString& text);

// The text without its trailing run of spaces and tabs; other whitespace stays.
QString TrimTrailingBlanks(const QString& text);

// The 1-based position of the last `c` in `text`, 0 when it does not occur.
qsizetype LastCharPos(const QString& text, QChar c);
