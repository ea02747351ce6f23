#pragma once

#include <QString>

#include "search/find_in_files.h"

// The texts of the Search Results page, without widgets: what a search is called, how far it
// got, and how a file and a hit read as rows.

// A row's text and the part of it that is the match (`markLength` 0: nothing to mark).
struct THitRowText {
  QString text;
  int markStart = 0;
  int markLength = 0;
};

// The line window shown for a hit: rows never hold more than this many characters of a line.
constexpr int kHitRowMaxChars = 160;
// How much of the line before the match a cut window keeps.
constexpr int kHitRowCharsBefore = 50;

// `path` relative to `folder` when the file is below it ("src/a.php"), else `path` unchanged.
QString HitFileLabel(const QString& path, const QString& folder);

// "src/a.php (3)".
QString HitFileRow(const QString& label, int hits);

// "12: text" with the match marked. Indentation is left out, tabs show as blanks, and a long
// line shows only a window around the match, with "…" where it was cut.
THitRowText HitLineRow(const TFindHit& hit);

// `Searching for "text" in /folder` or `… in the open files`, with the options in brackets.
QString SearchTitle(const TFindRequest& request);

// "12 of 40 files searched, 7 hits" while running; "40 files searched, 7 hits in 3 files" at
// the end; "Cancelled after 12 of 40 files, 7 hits in 3 files" when stopped.
QString SearchProgressText(int searched, int found, int hits);
QString SearchEndText(int searched, int found, int hits, int hitFiles, bool cancelled);
// "7 hits in 3 files"; "0 hits".
QString HitsInFilesText(int hits, int hitFiles);
