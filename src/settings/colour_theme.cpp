/*
 * Switches the whole application between its original look and the two Fusion themes.
 * ApplyColourTheme() first has SystemLooks() remember the style name and palette in use, then
 * installs a style and after it a palette. Light and Dark share the style class and differ only in
 * the palette. The remembered looks live in a function static, which is what lets System be
 * restored later in the same run.
 */
#include "settings/colour_theme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include "settings/options_values.h"
#include "widgets/themed_icon.h"

namespace {

const QString kFusion = QStringLiteral("Fusion");

// What the application looked like before the first theme was applied.
struct TSystemLooks {
  QString style;
  QPalette palette;
};

const TSystemLooks& SystemLooks() {
  // The static is initialised by the first call and never again. That call must therefore come
  // before any setStyle() or setPalette() made here, or System would bring back a theme instead of
  // the original looks.
  static const TSystemLooks looks{QApplication::style()->name(), QApplication::palette()};
  return looks;
}

// Fusion, with its own icons (the tool bars' extension arrows, say) kept visible on a dark
// palette.
class TPaletteAwareStyle final : public QProxyStyle {
 public:
  TPaletteAwareStyle() : QProxyStyle(QStyleFactory::create(kFusion)) {}

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    return PaletteAwareIcon(QProxyStyle::standardIcon(icon, option, widget));
  }
};

}  // namespace

QPalette DarkPalette() {
  const QColor window(0x2d, 0x2d, 0x2d);
  const QColor base(0x1e, 0x1e, 0x1e);
  const QColor text(0xe6, 0xe6, 0xe6);
  const QColor disabledText(0x80, 0x80, 0x80);
  // The shades derive from the window grey: lighter(160) turns 45 into 72 for light edges,
  // darker(160) turns it into 28 for dark ones.
  QPalette palette(text, window, window.lighter(160), window.darker(160), window.darker(120), text,
                   text, base, window);
  palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
  palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::Highlight, QColor(0x2f, 0x65, 0xa8));
  palette.setColor(QPalette::HighlightedText, QColor(0xf4, 0xf4, 0xf4));
  palette.setColor(QPalette::Link, QColor(0x6c, 0xb6, 0xff));
  palette.setColor(QPalette::LinkVisited, QColor(0xc0, 0x9c, 0xff));
  palette.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
  for (const QPalette::ColorRole role :
       {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText}) {
    // The setColor() calls without a group write all groups, so the disabled colours must be set
    // after them or they would be overwritten.
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x3c, 0x3c, 0x3c));
  return palette;
}

void ApplyColourTheme(int theme) {
  const TSystemLooks& system = SystemLooks();
  switch (theme) {
    case kColourThemeLight:
      QApplication::setStyle(new TPaletteAwareStyle);
      // standardPalette() is asked of the style just installed, so setStyle() has to come first.
      // QApplication takes ownership of the style object.
      QApplication::setPalette(QApplication::style()->standardPalette());
      break;
    case kColourThemeDark:
      QApplication::setStyle(new TPaletteAwareStyle);
      QApplication::setPalette(DarkPalette());
      break;
    default:
      // The name comparison keeps the running style object when it already is the original one.
      if (QApplication::style()->name().compare(system.style, Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(system.style);
      }
      QApplication::setPalette(system.palette);
      break;
  }
}
