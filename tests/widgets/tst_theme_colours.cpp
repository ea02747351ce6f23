/*
 * Checks that colours and icons derived from a palette stay readable, first on bare palettes and
 * then in a real main window. The early tests hand a light, dark or grey QPalette to
 * TThemeColours::FromPalette and measure the results with ContrastRatio. The later ones switch the
 * whole application with ApplyColourTheme and look at rendered icon pixels and at the palettes of
 * live panes. That theme is shared application state, so cleanup puts the system one back after
 * every test function and data row.
 */
#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "app/main_window.h"
#include "app/main_window_ui.h"
#include "search/search_results.h"
#include "settings/colour_theme.h"
#include "settings/options_values.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"
#include "widgets/output_view.h"
#include "widgets/theme_colours.h"
#include "widgets/themed_icon.h"

Q_DECLARE_METATYPE(QPalette)

namespace {

// The style is created only to be asked for its palette and is freed on return; the palette is a
// value and outlives it. Unlike the application's own palette, this one does not depend on which
// theme an earlier test applied.
QPalette FusionPalette() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  return fusion->standardPalette();
}

// A palette of middle greys, where fixed colours would be hard to read.
QPalette GreyPalette() {
  // Starting from a complete palette keeps the roles not set below, such as Highlight, defined.
  QPalette palette = FusionPalette();
  palette.setColor(QPalette::Window, QColor(0x90, 0x90, 0x90));
  // On this grey, pure blue reaches a contrast of only about 3.3, against 8.59 on white, so a
  // colour that suits white paper can fail here.
  palette.setColor(QPalette::Base, QColor(0xa0, 0xa0, 0xa0));
  palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x00));
  palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x00));
  return palette;
}

}  // namespace

// The one palette of the program's own colours, for light, dark and odd palettes.
class TestThemeColours : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The offscreen platform knows no icon themes: the desktop's, with the one the application
    // falls back to.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() +
                               QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory));
    // The rows of darkIconsTurnLightOnADarkPalette_data describe how this theme draws its icons;
    // with another theme their expected values may not hold.
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
  void cleanup() { ApplyColourTheme(kColourThemeSystem); }

  void contrastRatio_data();
  void contrastRatio();
  void darkOrLight();
  void everyTextColourIsReadable_data();
  void everyTextColourIsReadable();
  void lightKeepsTheProgramsColours();
  void darkFollowsThePalette();
  void readableLeavesGoodColoursAlone();
  void darkIconsTurnLightOnADarkPalette_data();
  void darkIconsTurnLightOnADarkPalette();
  void everyToolbarIconShowsOnDark();
  void panesFollowThePalette();
};

void TestThemeColours::contrastRatio_data() {
  QTest::addColumn<QColor>("a");
  QTest::addColumn<QColor>("b");
  QTest::addColumn<double>("ratio");
  // The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminances from 0 to 1, so black
  // and white give 1.05 / 0.05 = 21, the largest possible, and equal colours give 1.
  QTest::newRow("black on white") << QColor(Qt::black) << QColor(0xff, 0xff, 0xff) << 21.0;
  QTest::newRow("the same colour") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
  QTest::newRow("either order") << QColor(0xff, 0xff, 0xff) << QColor(Qt::black) << 21.0;
  // This grey has a luminance of about 0.216: 1.05 / 0.266 is 3.95.
  QTest::newRow("middle grey on white: too light")
      << QColor(0x80, 0x80, 0x80) << QColor(0xff, 0xff, 0xff) << 3.95;
  QTest::newRow("pure red on white: too light")
      << QColor(0xff, 0x00, 0x00) << QColor(0xff, 0xff, 0xff) << 4.0;
  QTest::newRow("blue on white") << QColor(0x00, 0x00, 0xff) << QColor(0xff, 0xff, 0xff) << 8.59;
}

void TestThemeColours::contrastRatio() {
  QFETCH(QColor, a);
  QFETCH(QColor, b);
  QFETCH(double, ratio);
  // The expected ratios are rounded, so an exact comparison would fail: red on white is really
  // about 3.998.
  QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01,
           qPrintable(QString::number(ContrastRatio(a, b))));
}

// The free function and the `dark` flag must agree. This also confirms that FusionPalette is a
// light palette, which the tests of the light colours rely on.
void TestThemeColours::darkOrLight() {
  QVERIFY(!IsDarkPalette(FusionPalette()));
  QVERIFY(IsDarkPalette(DarkPalette()));
  QVERIFY(!TThemeColours::FromPalette(FusionPalette()).dark);
  QVERIFY(TThemeColours::FromPalette(DarkPalette()).dark);
}

void TestThemeColours::everyTextColourIsReadable_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::newRow("light") << FusionPalette();
  QTest::newRow("dark") << DarkPalette();
  QTest::newRow("grey") << GreyPalette();
}

void TestThemeColours::everyTextColourIsReadable() {
  QFETCH(QPalette, palette);
  const TThemeColours c = TThemeColours::FromPalette(palette);
  QCOMPARE(c.paper, palette.color(QPalette::Base));
  QCOMPARE(c.text, palette.color(QPalette::Text));
  const TSyntaxColours& s = c.syntax;
  // These are all drawn straight on the paper; colours with a background of their own are checked
  // against that one further down.
  const std::pair<const char*, QColor> onPaper[] = {
      {"comment", s.comment},       {"keyword", s.keyword},
      {"number", s.number},         {"string", s.string},
      {"variable", s.variable},     {"tag", s.tag},
      {"attribute", s.attribute},   {"entity", s.entity},
      {"markup", s.markup},         {"selector", s.selector},
      {"property", s.property},     {"value", s.value},
      {"regex", s.regex},           {"brace mismatch", c.braceMismatchText},
      {"error value", c.errorText}, {"stale value", c.staleText},
  };
  // Failures are collected rather than stopping at the first, so one run reports every unreadable
  // pair with its ratio.
  QStringList unreadable;
  const auto check = [&unreadable](const char* name, const QColor& text, const QColor& paper) {
    const double ratio = ContrastRatio(text, paper);
    if (ratio < TThemeColours::kMinimumContrast) {
      unreadable << QStringLiteral("%1: %2").arg(QLatin1String(name)).arg(ratio, 0, 'f', 2);
    }
  };
  for (const auto& [name, colour] : onPaper) check(name, colour, c.paper);
  check("line numbers", c.marginText, c.margin);
  check("call tip", c.callTipText, c.callTip);
  check("call tip highlight", c.callTipHighlight, c.callTip);
  check("brace match", c.braceMatchText, c.braceMatch);
  check("search mark", c.searchMarkText, c.searchMark);
  check("value window", c.text, c.valuePaper);
  check("badge", c.badgeText, c.badge);
  QCOMPARE(unreadable.join(u'\n'), QString());
}

// Exact values, so a contrast adjustment that touched the usual colours would show up here. On
// white the comment colour reaches about 4.77 and the keyword blue 8.59.
void TestThemeColours::lightKeepsTheProgramsColours() {
  const TThemeColours c = TThemeColours::FromPalette(FusionPalette());
  QCOMPARE(c.syntax.comment, QColor(0x00, 0x80, 0x80));
  QCOMPARE(c.syntax.keyword, QColor(0x00, 0x00, 0xff));
  QCOMPARE(c.syntax.variable, QColor(0x80, 0x00, 0x00));
  // The debugger's lines: white text on blue, red, grey and green.
  QCOMPARE(c.executionLine, QColor(0x00, 0x00, 0xff));
  QCOMPARE(c.breakpointLine, QColor(0xff, 0x00, 0x00));
  QCOMPARE(c.nonCodeBreakpointLine, QColor(0x80, 0x80, 0x80));
  QCOMPARE(c.frameLine, QColor(0x00, 0x80, 0x00));
  QCOMPARE(c.markedLineText, QColor(0xff, 0xff, 0xff));
}

void TestThemeColours::darkFollowsThePalette() {
  const QPalette palette = DarkPalette();
  const TThemeColours c = TThemeColours::FromPalette(palette);
  QCOMPARE(c.paper, palette.color(QPalette::Base));
  QCOMPARE(c.selection, palette.color(QPalette::Highlight));
  QCOMPARE(c.margin, palette.color(QPalette::Window));
  // On a light palette this text is fixed white; on a dark one it follows the palette.
  QCOMPARE(c.markedLineText, palette.color(QPalette::Text));
  // Nothing the program draws is as bright as white paper.
  for (const QColor& colour :
       {c.paper, c.caretLine, c.margin, c.executionLine, c.breakpointLine, c.nonCodeBreakpointLine,
        c.frameLine, c.searchMark, c.valuePaper, c.braceMatch}) {
    QVERIFY2(colour.lightness() < 128, qPrintable(colour.name()));
  }
}

void TestThemeColours::readableLeavesGoodColoursAlone() {
  const QColor white(0xff, 0xff, 0xff);
  QCOMPARE(Readable(QColor(0x00, 0x00, 0xff), white, Qt::black, 4.5), QColor(0x00, 0x00, 0xff));
  // Red on white has only about 4.0, so it has to change. Moving towards black lowers red and
  // leaves green at 0; a red of 150 would already give about 9, so the bound of 150 below catches
  // darkening that goes much too far.
  const QColor mended = Readable(QColor(0xff, 0x00, 0x00), white, Qt::black, 4.5);
  QVERIFY(ContrastRatio(mended, white) >= 4.5);
  // Only as far as needed: still a red.
  QVERIFY(mended.red() > 150 && mended.green() == 0);
}

void TestThemeColours::darkIconsTurnLightOnADarkPalette_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("darkOnLight");  // as the theme draws it
  QTest::newRow("bold: dark strokes") << "format-text-bold" << true;
  QTest::newRow("indent: dark strokes") << "format-indent-more" << true;
  QTest::newRow("new file: a white page") << "document-new" << false;
  // Qt shortens a name the theme lacks at its last dash, so this one can be found as
  // "document-save".
  QTest::newRow("a shorter name's icon") << "document-save-all" << false;
}

void TestThemeColours::darkIconsTurnLightOnADarkPalette() {
  QFETCH(QString, name);
  QFETCH(bool, darkOnLight);
  // One icon object serves both themes: it is made before either is applied, so its colours must
  // be settled when a pixmap is asked for, not when the icon is created.
  const QIcon icon = ThemedIcon(name);
  QVERIFY2(!icon.isNull(), qPrintable(name));
  ApplyColourTheme(kColourThemeLight);
  const QImage onLight = icon.pixmap(16).toImage();
  QCOMPARE(IsMostlyDark(onLight), darkOnLight);
  ApplyColourTheme(kColourThemeDark);
  // The light image is converted to this one's format before they are compared, because QImage
  // treats different formats as unequal even when the pixels look the same.
  const QImage onDark = icon.pixmap(16).toImage();
  QVERIFY(!IsMostlyDark(onDark));
  // A light icon is drawn as it is; only a dark one changes.
  QCOMPARE(onDark == onLight.convertToFormat(onDark.format()), !darkOnLight);
  QVERIFY(ThemedIcon(QStringLiteral("no-such-icon-anywhere")).isNull());
}

// The settings file has to be written before the window is constructed, since the palette is
// expected to be dark as soon as the constructor returns.
void TestThemeColours::everyToolbarIconShowsOnDark() {
  // The window of a program started with the dark theme, too narrow for its bars, so their
  // extension buttons show.
  QVERIFY(WriteBytes(FreshConfigDir() + QStringLiteral("Settings.ini"),
                     "[Appearance]\nColourTheme=Dark\n"));
  // Declared before the window, so it is destroyed after it and is still there while the window
  // closes.
  TScriptedMessages messages;
  Tfmain window;
  QVERIFY(IsDarkPalette(QApplication::palette()));
  window.resize(400, 300);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QStringList hard;
  int icons = 0;
  for (const QToolButton* button : window.findChildren<QToolButton*>()) {
    if (button->icon().isNull()) continue;
    ++icons;
    // Disabled icons are rendered separately and can turn out dark even where the normal ones are
    // light.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      if (IsMostlyDark(button->icon().pixmap(16, mode).toImage())) {
        hard << button->objectName() +
                    (mode == QIcon::Disabled ? QStringLiteral(" (disabled)") : QString()) +
                    QStringLiteral(" ") + button->toolTip();
      }
    }
  }
  // Without this the test would pass on nothing: had no icons loaded, every button would be
  // skipped and the list would stay empty.
  QVERIFY(icons > 20);
  QCOMPARE(hard.join(u'\n'), QString());
}

void TestThemeColours::panesFollowThePalette() {
  FreshConfigDir();
  TScriptedMessages messages;
  Tfmain window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const TMainWindowUi& ui = window.controls();
  const QList<const QWidget*> panes = {ui.mmmsg, ui.sg, ui.mmcli, ui.searchResults, ui.tvproject};
  // Both switches happen while the window is open, so panes that took their colours only at
  // construction would fail. The casts give the list a single element type.
  for (const int theme : {int(kColourThemeDark), int(kColourThemeLight)}) {
    ApplyColourTheme(theme);
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (const QWidget* pane : panes) {
      // The new palette may reach a pane only once events are processed, so Base is waited for;
      // Text is then compared at once, as it belongs to the same palette.
      QTRY_COMPARE(pane->palette().color(QPalette::Base), base);
      QCOMPARE(pane->palette().color(QPalette::Text),
               QApplication::palette().color(QPalette::Text));
    }
  }
}

QTEST_MAIN(TestThemeColours)
#include "tst_theme_colours.moc"
