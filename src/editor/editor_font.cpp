/*
 * Picks the first of two preferred families that the font database lists, ignoring case, and falls
 * back to the system's fixed font, at 10 points either way.
 */
#include "editor/editor_font.h"

#include <QFontDatabase>
#include <QStringList>

QFont EditorFont() {
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Courier New", "DejaVu Sans Mono"}) {
    if (families.contains(QLatin1String(family), Qt::CaseInsensitive)) {
      QFont font(QLatin1String(family), 10);
      font.setFixedPitch(true);
      return font;
    }
  }
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  return font;
}
