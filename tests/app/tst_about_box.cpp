/*
 * Tests the about box both directly, by building Tfabout and reading its controls, and through the
 * main window's menu entry. Expected values come from outside the box: the version functions, the
 * kernel's memory figure and the product site constant. Each test gets fresh message and desktop
 * recorders from init(), so what an earlier test opened cannot leak into the next.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/about_box.h"
#include "app/main_window.h"
#include "base/product_site.h"
#include "base/system_memory.h"
#include "base/version_info.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// MemTotal of /proc/meminfo in megabytes; -1 when it cannot be read.
qint64 MemTotalMegabytes() {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return -1;
  // Without the multiline option ^ and $ would match just the ends of the whole text, and MemTotal
  // is one line among many.
  const QRegularExpression line(QStringLiteral("^MemTotal:\\s+(\\d+) kB$"),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(QString::fromLatin1(meminfo.readAll()));
  // The kernel gives kilobytes; the integer division drops a part megabyte.
  return match.hasMatch() ? match.captured(1).toLongLong() / 1024 : -1;
}

}  // namespace

// The about box: its texts, the machine's memory, the links to the product site and the menu
// entry that shows it.
class TestAboutBox : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void wholeMegabytes_data();
  void wholeMegabytes();
  void showsNameVersionAndCredits();
  void showsTheMachinesMemory();
  void buttonsOpenTheProductSite_data();
  void buttonsOpenTheProductSite();
  void menuEntryShowsTheBox();

 private:
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TRecordingDesktop> desktop_;
};

void TestAboutBox::init() {
  FreshConfigDir();
  messages_ = std::make_unique<TScriptedMessages>();
  desktop_ = std::make_unique<TRecordingDesktop>();
}

// Takes the recorders down in the reverse of the order in which init() made them.
void TestAboutBox::cleanup() {
  desktop_.reset();
  messages_.reset();
}

// The middle row sets cutting apart from rounding: one byte below 2048 MB must give 2047, where
// rounding would give 2048.
void TestAboutBox::wholeMegabytes_data() {
  QTest::addColumn<quint64>("bytes");
  QTest::addColumn<quint64>("megabytes");
  const quint64 mebibyte = 1024 * 1024;
  QTest::newRow("2 GB") << 2048 * mebibyte << quint64(2048);
  QTest::newRow("a byte short of 2 GB drops the remainder") << 2048 * mebibyte - 1 << quint64(2047);
  QTest::newRow("nothing known") << quint64(0) << quint64(0);
}

void TestAboutBox::wholeMegabytes() {
  QFETCH(quint64, bytes);
  QFETCH(quint64, megabytes);
  QCOMPARE(WholeMegabytes(bytes), megabytes);
}

void TestAboutBox::showsNameVersionAndCredits() {
  Tfabout about;
  const QString title =
      QStringLiteral("Talvenix for PHP ( v%1 )").arg(GetShortVersion(ProgramVersionText()));
  QCOMPARE(about.windowTitle(), QStringLiteral("About ") + title);
  QCOMPARE(about.lbversion->text(), title);
  QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
  // The project's name is the failure message, so a missing credit is named in the log.
  for (const char* project : {"Qt", "QScintilla", "SQLite", "pugixml", "Xdebug"}) {
    QVERIFY2(about.mmcredits->toPlainText().contains(QLatin1String(project)), project);
  }
  QVERIFY(about.mmcredits->isReadOnly());
}

void TestAboutBox::showsTheMachinesMemory() {
  const qint64 expected = MemTotalMegabytes();
  // Stops here on -1, so an unreadable /proc/meminfo is not mistaken for a wrong figure in the
  // box.
  QVERIFY(expected > 0);
  Tfabout about;
  const QRegularExpressionMatch shown =
      QRegularExpression(QStringLiteral("^Available memory: (\\d+) MB$"))
          .match(about.lbmemory->text());
  QVERIFY2(shown.hasMatch(), qPrintable(about.lbmemory->text()));
  // A virtual machine's balloon driver may change the total between the two readings.
  QVERIFY2(qAbs(shown.captured(1).toLongLong() - expected) <= 16,
           qPrintable(QStringLiteral("%1 against %2").arg(shown.captured(1)).arg(expected)));
}

// The page is what follows the site's address; an empty one means the address itself.
void TestAboutBox::buttonsOpenTheProductSite_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("page");
  QTest::newRow("Visit Home") << QStringLiteral("btnhome") << QString();
  QTest::newRow("Donate") << QStringLiteral("btndonate") << QStringLiteral("donate.html");
}

void TestAboutBox::buttonsOpenTheProductSite() {
  QFETCH(QString, button);
  QFETCH(QString, page);
  Tfabout about;
  about.findChild<QPushButton*>(button)->click();
  // Comparing the whole list also catches a click that opens two pages.
  QCOMPARE(desktop_->opened, QList<QUrl>{QUrl(QLatin1String(kProductSiteUrl) + page)});
}

// The title is compared straight after trigger(), so the box has to open and close within that
// call. A timer set going beforehand reads the title and dismisses the box from inside its event
// loop.
void TestAboutBox::menuEntryShowsTheBox() {
  Tfmain window;
  QAction* entry = window.controls().About1;
  QVERIFY(entry->isEnabled());
  QString caption;
  QTimer answer;
  answer.setInterval(5);
  connect(&answer, &QTimer::timeout, this, [&] {
    auto* about = qobject_cast<Tfabout*>(QApplication::activeModalWidget());
    // Ticks that come before the box is up do nothing, and the next one looks again.
    if (!about || !about->isVisible()) return;
    caption = about->windowTitle();
    about->reject();
  });
  answer.start();
  entry->trigger();
  // If no box was seen the caption is still empty and the comparison fails.
  QCOMPARE(caption, QStringLiteral("About ") + ProductTitleWithVersion());
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
