#pragma once

#include <QString>

// The running program's file version, as the build gave it ("0.1.0.1").
QString ProgramVersionText();

// A version text without its last dot and what follows: "1.0.4.508" gives "1.0.4"; a text
// without a dot stays whole; an empty text stays empty.
QString GetShortVersion(const QString& version);

// "Talvenix for PHP ( v1.0.4 )": the program's name with the short version, as the caption
// and the about box show it.
QString ProductTitleWithVersion();
