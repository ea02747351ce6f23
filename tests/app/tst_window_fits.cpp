/*
 * Measures the main window and five dialogs on a simulated laptop screen and fails when one needs
 * more room than the screen has. main() describes that screen to Qt's offscreen platform through
 * environment variables, and the first test proves that the description took effect. The other
 * tests compare minimum sizes, hints and frames with the screen size in logical pixels.
 */
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <memory>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/update_window.h"
#include "search/find_dialog.h"
#include "search/search_dialogs.h"
#include "settings/options_dialog.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// A 1280 x 800 screen at a scale factor of 1.5.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr double kScale = 1.5;
// Widget sizes are in logical pixels: 1280 / 1.5 and 800 / 1.5, cut to whole numbers, leave 853 x
// 533.
const QSize kLogicalScreen(int(kScreenWidth / kScale), int(kScreenHeight / kScale));

QString SizeText(const QSize& size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The limits are inclusive: 853 x 533 fits, 854 x 533 does not.
bool Fits(const QSize& size) {
  return size.width() <= kLogicalScreen.width() && size.height() <= kLogicalScreen.height();
}

}  // namespace

// The main window and the dialogs a first session opens, on a small laptop screen with a
// scale factor of 1.5: nothing asks for more room than the screen has.
class TestWindowFits : public QObject {
  Q_OBJECT

 private slots:
  void init() { FreshConfigDir(); }

  void theScreenIsSmall();
  void mainWindowFits();
  void dialogsFit_data();
  void dialogsFit();
};

void TestWindowFits::theScreenIsSmall() {
  QCOMPARE(QApplication::primaryScreen()->geometry().size(), kLogicalScreen);
}

void TestWindowFits::mainWindowFits() {
  TScriptedMessages messages;
  Tfmain window;
  // As the program starts it.
  window.setGeometry(window.screen()->availableGeometry());
  window.showMaximized();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The sizes are taken after this action, so whatever a new file adds to the window counts too.
  window.action(QStringLiteral("actFileNew"))->trigger();
  QStringList tooLarge;
  // Collects each widget that is too large instead of stopping at the first, so one failure names
  // them all with their sizes.
  const auto check = [&tooLarge](const QWidget* widget, const QString& name) {
    if (!Fits(widget->minimumSizeHint()) || !Fits(widget->minimumSize())) {
      tooLarge << name + QStringLiteral(": ") + SizeText(widget->minimumSizeHint());
    }
  };
  check(&window, QStringLiteral("main window"));
  check(window.menuBar(), QStringLiteral("menu bar"));
  check(window.statusBar(), QStringLiteral("status bar"));
  check(window.centralWidget(), QStringLiteral("work area"));
  for (const QToolBar* bar : window.findChildren<QToolBar*>()) check(bar, bar->objectName());
  QCOMPARE(tooLarge.join(u'\n'), QString());
  // The frame may settle only after further events, hence the waiting check.
  QTRY_VERIFY(Fits(window.frameGeometry().size()));
  QVERIFY(window.screen()->availableGeometry().contains(window.geometry()));
}

void TestWindowFits::dialogsFit_data() {
  QTest::addColumn<QString>("dialog");
  // The names are matched again in dialogsFit(), where one without a branch of its own ends up as
  // the update window.
  for (const char* name : {"options", "find", "replace", "about", "update"}) {
    QTest::newRow(name) << QString::fromLatin1(name);
  }
}

void TestWindowFits::dialogsFit() {
  QFETCH(QString, dialog);
  TScriptedMessages messages;
  std::unique_ptr<QDialog> shown;
  if (dialog == QLatin1String("options")) {
    shown = std::make_unique<Tfoptions>();
  } else if (dialog == QLatin1String("find")) {
    shown = std::make_unique<TfTextFindDialog>();
  } else if (dialog == QLatin1String("replace")) {
    shown = std::make_unique<TTextReplaceDialog>();
  } else if (dialog == QLatin1String("about")) {
    shown = std::make_unique<Tfabout>();
  } else {
    // The window is measured whether or not a page arrives from this address.
    shown = std::make_unique<Tfgetlatestversion>(QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                                 QDate::currentDate());
  }
  shown->show();
  QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
  QVERIFY2(Fits(shown->minimumSizeHint()), qPrintable(SizeText(shown->minimumSizeHint())));
  QVERIFY2(Fits(shown->minimumSize()), qPrintable(SizeText(shown->minimumSize())));
  QVERIFY2(Fits(shown->frameGeometry().size()),
           qPrintable(SizeText(shown->frameGeometry().size())));
}

// Replaces QTEST_MAIN because QApplication reads both environment variables while it is
// constructed; set later, they would have no effect. The temporary directory lives until main()
// returns, so the file stays available to the platform.
int main(int argc, char** argv) {
  // The offscreen platform with one screen of that size, before the application starts.
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  // The file gives the full 1280 x 800 with a ratio of 1. The factor of 1.5 comes from
  // QT_SCALE_FACTOR alone; entering it here too would apply it twice.
  file.write(QStringLiteral("{\"screens\": [{\"name\": \"laptop\", \"x\": 0, \"y\": 0, "
                            "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                            "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                 .arg(kScreenWidth)
                 .arg(kScreenHeight)
                 .toUtf8());
  // Writes out what is still buffered, so the platform finds the complete file.
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
  QApplication app(argc, argv);
  TestWindowFits test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fits.moc"
