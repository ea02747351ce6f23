/*
 * Turns colour names and "#rrggbb" text into colour values, and values back into text. Text
 * without '#' goes to the name table, where an unknown name ends as white, so only a pair that
 * fails to parse yields no value.
 */
#include "html/color_helpers.h"

#include <array>

namespace {

struct TNamedColor {
  const char* name;
  TColor value;
};

// Searched from the top; the first match wins (so "White" keeps the no-colour value).
constexpr std::array<TNamedColor, 18> kNamedColors{{
    {"White", 0x1FFFFFFF},
    {"Aqua", 0xFFFF00},
    {"Black", 0x000000},
    {"Blue", 0xFF0000},
    {"Dark Gray", 0x808080},
    {"Fuchsia", 0xFF00FF},
    {"Gray", 0x808080},
    {"Green", 0x008000},
    {"Lime green", 0x00FF00},
    {"Light Gray", 0xC0C0C0},
    {"Maroon", 0x000080},
    {"Navy blue", 0x800000},
    {"Olive green", 0x008080},
    {"Purple", 0x800080},
    {"Red", 0x0000FF},
    {"Silver", 0xC0C0C0},
    {"Teal", 0x808000},
    {"Yellow", 0x00FFFF},
}};

}  // namespace

TColor ColorNameToColor(const QString& name) {
  for (const TNamedColor& named : kNamedColors) {
    if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) return named.value;
  }
  return kColorWhite;
}

std::optional<TColor> HtmlColorToColor(const QString& text, QString* error) {
  const QString lower = text.toLower();
  if (!lower.startsWith(QLatin1Char('#'))) return ColorNameToColor(lower);
  if (lower.size() != 7) return kColorWhite;

  TColor color = 0;
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    // Pair i starts at character 1 + 2 * i and fills byte i of the value, so "#ff8000" gives
    // 0x0080FF: red is first in the text but lowest in the number.
    const uint byte = lower.mid(1 + 2 * i, 2).toUInt(&ok, 16);
    if (!ok) {
      if (error) *error = QStringLiteral("'%1' is not a valid colour").arg(text);
      return std::nullopt;
    }
    color |= byte << (8 * i);
  }
  return color;
}

QString ColorToHtmlColor(TColor color) {
  // Each arg() fills the lowest marker left, so the calls must run red, green, blue; 0x0080FF
  // gives "#ff8000".
  return QStringLiteral("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}
