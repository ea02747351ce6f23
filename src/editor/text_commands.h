#pragma once

#include <QString>

// The text transformations behind the selection commands. Only the ASCII letters a-z and A-Z
// change case; every other character, letters outside ASCII included, is kept as it is.

// a-z become A-Z.
QString ToUpperCaseAscii(const QString& text);
// A-Z become a-z.
QString ToLowerCaseAscii(const QString& text);
// The first character of each word goes to upper case when it is a letter a-z; the rest of a
// word keeps its case. Words are runs of IsAlphaNumChar characters, so "3d" is a word that
// starts with a digit and "world-wide" is two words.
QString CapitalizeWords(const QString& text);
// a-z and A-Z swap case.
QString InvertCaseAscii(const QString& text);

// The number of words once punctuation counts as a blank (PunctuationToSpaces): maximal runs
// of characters other than space, tab, CR and LF.
int CountWords(const QString& text);
// The message that reports a word count: "Number of Word(s) : <count>".
QString WordCountMessage(int count);

// Every line loses the spaces and tabs at its end. Lines may end in CR LF, LF or CR; every
// line break, and the text after the last one, is kept exactly.
QString TrimTrailingBlanksOfLines(const QString& text);
