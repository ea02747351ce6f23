#pragma once

#include <QDateTime>
#include <QString>

// The name under which a project file that cannot be used is kept when a fresh one takes its
// place: "<file>.broken-YYYYMMDD-HHMMSS" for the local time `when`, with "-2", "-3", … added
// while an entry of that name exists, so the kept file never replaces anything.
QString AsideName(const QString& file, const QDateTime& when);
