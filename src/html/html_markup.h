#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The markup the HTML toolbar puts into a document, built from the selected text (`sel`, empty
// when nothing is selected). `lineBreak` is the document's own line break: every line of a
// multi-line result ends with it, so the document keeps one kind of break.

// The lines of `text`, broken at CR LF, CR or LF. A break at the very end adds no line; an
// empty text has none.
QStringList SplitLines(const QString& text);

// "<tag>" sel "</tag>".
QString WrapInTags(const QString& tag, const QString& sel);

// An unordered ("ul") or ordered ("ol") list with one item per line of `sel`, each item on its
// own line after a tab. Lines break at CR LF, CR or LF; a break at the very end of `sel` adds
// no line, an empty line gives an empty item. Nothing selected gives three sample items.
QString HtmlList(const QString& sel, bool ordered, const QString& lineBreak);

// A one-cell table holding `sel` on a line of its own.
QString HtmlTable(const QString& sel, const QString& lineBreak);

// `sel` between an opening and a closing blockquote line: indents it in the page.
QString BlockquoteIndent(const QString& sel, const QString& lineBreak);
// `sel` between a closing and an opening blockquote line: takes it out of the blockquote it
// stands in.
QString BlockquoteUnindent(const QString& sel, const QString& lineBreak);

// "<name", then for each attribute with a non-empty value, in order, a blank and
// name="value" with the value as typed, then ">".
using THtmlAttributes = QList<QPair<QString, QString>>;
QString OpeningTag(const QString& name, const THtmlAttributes& attributes);

// The img tag of the image dialog (src, border, width, height; empty ones left out).
QString ImageTag(const QString& src, const QString& border, const QString& width,
                 const QString& height);
// The opening a tag of the link dialog (href, target, class; empty ones left out).
QString LinkOpeningTag(const QString& href, const QString& target, const QString& cssClass);

// The folder that picked files are addressed relative to: the folder of the document's file,
// ending with '/'; empty for a document never saved, whose files are then addressed by their
// full path.
QString DocumentBaseFolder(const QString& fileName);
