/*
 * Assembles the font tag, keeps the history lists short and picks a text colour by brightness, all
 * without touching a widget.
 */
#include "html/font_tag.h"

QString BuildFontTag(const TFontTagValues& values) {
  const std::pair<const char*, const QString&> attributes[] = {
      {"face", values.face}, {"color", values.color}, {"size", values.size}, {"class", values.cls}};
  QString tag = QStringLiteral("<font");
  for (const auto& [name, text] : attributes) {
    if (!text.isEmpty()) tag += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), text);
  }
  return tag + QLatin1Char('>');
}

QStringList RememberFontHistoryEntry(QStringList items, const QString& text) {
  if (text.isEmpty() || items.contains(text, Qt::CaseSensitive)) return items;
  // A full list of 10 grows to 11 here and then loses its oldest item.
  items.prepend(text);
  while (items.size() > kFontHistoryLimit) items.removeLast();
  return items;
}

TColor ReadableTextColor(TColor background) {
  const int red = int(background & 0xFF);
  const int green = int((background >> 8) & 0xFF);
  const int blue = int((background >> 16) & 0xFF);
  // Perceived brightness (ITU-R BT.601 weights), 0 to 255000.
  const int brightness = 299 * red + 587 * green + 114 * blue;
  // Pure red gives 299 * 255 = 76245 and gets white text; pure green gives 587 * 255 = 149685 and
  // gets black.
  return brightness < 128000 ? kColorWhite : 0;
}
