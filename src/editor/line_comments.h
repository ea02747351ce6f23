#pragma once

#include <QString>
#include <QStringList>

// The languages whose comments the comment command writes.
enum class TCommentLanguage { None, Php, JavaScript, Html, Css };

// How a language comments out one line: `open` before its text and, for languages without line
// comments, `close` after it (empty otherwise).
struct TCommentMarks {
  QString open;
  QString close;
};

// "//" for PHP and JavaScript, "<!--" "-->" for HTML, "/*" "*/" for CSS; empty for None.
TCommentMarks CommentMarksOf(TCommentLanguage language);

// Comments out `lines` (whole lines, without their line breaks) or, when every line that holds
// more than blanks is commented out already, takes the comments away. The marks go in at the
// smallest indentation of those lines, followed (and, with a close mark, preceded) by one
// space; taking them away also takes that space where it is. Blank lines stay as they are, and
// so does everything when there is no line with text or the language is None.
QStringList ToggleLineComments(const QStringList& lines, TCommentLanguage language);
