/*
 * Runs the update check against a web server on the loopback address and compares the outcome with
 * the window's texts, the addresses sent to the desktop and the keys in Settings.ini. The schedule
 * functions are tested first, on fixed dates from data tables; the later tests run TUpdateCheck,
 * either alone or as part of the main window. A modal window holds up the test that opened it, so
 * a polling script object acts on the window from the event loop and has to exist before the check
 * runs. Server, script and check share one thread and make progress only while events are
 * processed.
 */
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/update_check.h"
#include "app/update_schedule.h"
#include "app/update_window.h"
#include "base/profile_file.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// Lets checkDue_data() keep a TUpdateMode in a table column, which stores its cells by meta type,
// and lets checkDue() fetch it again.
Q_DECLARE_METATYPE(TUpdateMode)

namespace {

// A web server on 127.0.0.1 that answers every GET with one fixed response and keeps the
// request lines it saw.
class TOnePageServer final : public QObject {
 public:
  TOnePageServer(const QByteArray& status, const QByteArray& body) : status_(status), body_(body) {
    connect(&server_, &QTcpServer::newConnection, this, &TOnePageServer::accept);
  }

  // Takes a port picked by the system, so SiteUrl() is of use only after this returned true;
  // before that serverPort() is 0. Listening is apart from construction so that a test can build
  // the server and leave it closed to get a refused connection.
  bool Listen() { return server_.listen(QHostAddress::LocalHost); }
  QString SiteUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
  }

  // One entry for each complete request, its first line only, such as "GET /updates4php.html?a=12
  // HTTP/1.1". The tests use the size to count how often the page was loaded.
  QStringList requests;

 private:
  // One newConnection signal can stand for several waiting clients, so the loop takes sockets
  // until nextPendingConnection() returns null.
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      // The sockets are children of the server and would otherwise stay until its end.
      // deleteLater() rather than delete, because the signal may come from inside a call on this
      // very socket.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void serve(QTcpSocket* socket) {
    // A request may arrive in pieces, so the bytes are gathered per socket, starting from the
    // empty buffer that operator[] creates. Nothing is answered until the blank line that ends the
    // headers is there; a GET has no body to wait for.
    QByteArray& received = received_[socket];
    received += socket->readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return;
    requests << QString::fromLatin1(received.left(received.indexOf("\r\n")));
    // The length is that of the UTF-8 bytes, not of characters, as body_ is already encoded.
    // "Connection: close" tells the client that the disconnect below is the regular end of the
    // exchange.
    socket->write("HTTP/1.1 " + status_ +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
    // Closes only after the buffered response has been written, so the client gets the whole page.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QByteArray status_;
  QByteArray body_;
  QHash<QTcpSocket*, QByteArray> received_;
};

// Acts on each update window once its page (or the error in its place) is shown, as a user
// who has read it would.
class TUpdateWindowScript final : public QObject {
 public:
  // The step has to close the window. If it stays open, the next tick calls the step again and
  // counts the same window a second time in `opened`.
  explicit TUpdateWindowScript(std::function<void(Tfgetlatestversion*)> step)
      : step_(std::move(step)) {
    // The timer keeps firing in the event loop that a modal window runs, so poll() can reach a
    // window while the call that opened it has not returned yet.
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &TUpdateWindowScript::poll);
    timer_.start();
  }

  int opened = 0;

 private:
  void poll() {
    // Other modal widgets, such as the plain QDialog of the timer test, fail the cast and are left
    // alone. A window whose page is still loading is tried again five milliseconds later.
    auto* window = qobject_cast<Tfgetlatestversion*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible() || window->PageLoading()) return;
    ++opened;
    step_(window);
  }

  std::function<void(Tfgetlatestversion*)> step_;
  QTimer timer_;
};

// Clicks the close button and touches no radio button. Steps that set one first call this at the
// end, and then that choice is the one written.
void closeWithoutChoosing(Tfgetlatestversion* window) {
  QTest::mouseClick(window->btnclose, Qt::LeftButton);
}

const QString kPage = QStringLiteral(
    "<html><body><h1>Talvenix for PHP 9.9 is out</h1>"
    "<a href=\"download.html\">Download</a></body></html>");

}  // namespace

// The update check: when it opens the update window, what the window shows from the product
// site (a local server here), and what closing it writes to Settings.ini.
class TestUpdateCheck : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void checkDue_data();
  void checkDue();
  void readSchedule_data();
  void readSchedule();
  void writingKeepsTheRestOfTheFile();

  void updateWindow_data();
  void updateWindow();
  void pageLinksOpenInTheDesktopBrowser();
  void closingWithoutChoiceStopsTheAutomaticCheckOnly();

  void menuEntryShowsTheWindow();
  void timerRunsOnlyWhenStartedAndWaitsForModalWindows();
  void automaticCheckOpensTheWindowOnlyForALoadedPage_data();
  void automaticCheckOpensTheWindowOnlyForALoadedPage();
  void automaticWindowWaitsWhileTheProgramIsBusy();

 private:
  QString settingsIni() const { return SettingsIniPath(); }
  // Builds a new TProfileFile on each call instead of keeping one across the check that writes the
  // file. The result "-" means that the key is absent.
  QString readKey(const QString& key) const {
    return TProfileFile(settingsIni())
        .ReadString(kSettingsSectionUpgrade, key, QStringLiteral("-"));
  }

  // Both live for a single test run: created in init(), dropped in cleanup(). Their records,
  // messages_->shown and desktop_->opened, therefore hold only what the current test or table row
  // caused.
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TRecordingDesktop> desktop_;
};

// Qt Test calls this before each row of a table too, so a row that expects no Settings.ini does
// not find the one written by the row before.
void TestUpdateCheck::init() {
  FreshConfigDir();
  messages_ = std::make_unique<TScriptedMessages>();
  desktop_ = std::make_unique<TRecordingDesktop>();
}

void TestUpdateCheck::cleanup() {
  desktop_.reset();
  messages_.reset();
}

void TestUpdateCheck::checkDue_data() {
  QTest::addColumn<bool>("firstChecked");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<QDateTime>("lastCheck");
  QTest::addColumn<QDateTime>("now");
  QTest::addColumn<TUpdateMode>("mode");
  QTest::addColumn<bool>("due");

  // Midnight, the time a last check has when only its date is stored.
  const auto day = [](int year, int month, int dayOfMonth) {
    return QDate(year, month, dayOfMonth).startOfDay();
  };
  // The current moment gets a time of day, so the rows show whether extra hours can tip the count
  // of days.
  const auto nineOClock = [](int year, int month, int dayOfMonth) {
    return QDateTime(QDate(year, month, dayOfMonth), QTime(9, 0));
  };
  const auto automatic = TUpdateMode::Automatic;

  // While firstChecked is false, neither frequency 0 nor a last check on the same day holds the
  // check back.
  QTest::newRow("first run, even when never is stored")
      << false << 0 << day(2024, 3, 10) << nineOClock(2024, 3, 10) << automatic << true;
  // From 4 March 00:00 to 10 March 09:00 is six days and nine hours. The started seventh day does
  // not count; one day earlier, in the next row, makes it seven.
  QTest::newRow("weekly, six days")
      << true << 1 << day(2024, 3, 4) << nineOClock(2024, 3, 10) << automatic << false;
  QTest::newRow("weekly, seven days")
      << true << 1 << day(2024, 3, 3) << nineOClock(2024, 3, 10) << automatic << true;
  // A date in the future, for example after the clock was set back, must not silence the check
  // until that date has passed.
  QTest::newRow("weekly, last check dated ahead by ten days")
      << true << 1 << day(2024, 3, 20) << nineOClock(2024, 3, 10) << automatic << true;
  // Thirty days and nine hours are not yet a month: the limit is 31 days, which the next row
  // reaches on 1 February. Rounding the hours up would make this row fail.
  QTest::newRow("monthly, 30 days at nine in the morning")
      << true << 2 << day(2024, 1, 1) << nineOClock(2024, 1, 31) << automatic << false;
  QTest::newRow("monthly, 31 days")
      << true << 2 << day(2024, 1, 1) << nineOClock(2024, 2, 1) << automatic << true;
  QTest::newRow("monthly, seven days")
      << true << 2 << day(2024, 3, 3) << nineOClock(2024, 3, 10) << automatic << false;
  // More than four years have passed, yet frequency 0 never becomes due by itself.
  QTest::newRow("never") << true << 0 << day(2020, 1, 1) << nineOClock(2024, 3, 10) << automatic
                         << false;
  // Manual mode wins over the schedule: this check is due with frequency 0 and on the very day of
  // the last one.
  QTest::newRow("never, asked for by the user")
      << true << 0 << day(2024, 3, 10) << nineOClock(2024, 3, 10) << TUpdateMode::Manual << true;
  QTest::newRow("weekly, the same day, asked for by the user")
      << true << 1 << day(2024, 3, 10) << nineOClock(2024, 3, 10) << TUpdateMode::Manual << true;
  // A frequency outside 0 to 2 makes the check due at once, even on the day of the last one,
  // instead of switching it off.
  QTest::newRow("unknown frequency")
      << true << 5 << day(2024, 3, 10) << nineOClock(2024, 3, 10) << automatic << true;
}

void TestUpdateCheck::checkDue() {
  QFETCH(bool, firstChecked);
  QFETCH(int, frequency);
  QFETCH(QDateTime, lastCheck);
  QFETCH(QDateTime, now);
  QFETCH(TUpdateMode, mode);
  QFETCH(bool, due);
  // The braces fill the members by position: lastCheck, frequency, firstChecked. That is not the
  // order of the table's columns.
  const TUpdateSchedule schedule{lastCheck, frequency, firstChecked};
  QCOMPARE(UpdateCheckDue(schedule, now, mode), due);
}

void TestUpdateCheck::readSchedule_data() {
  QTest::addColumn<QByteArray>("file");  // empty: no Settings.ini at all
  QTest::addColumn<QDateTime>("lastCheck");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<bool>("firstChecked");

  // Has to equal the moment that readSchedule() passes in, since two rows expect a value derived
  // from it.
  const QDateTime now(QDate(2024, 3, 10), QTime(9, 30));
  // Without a file the last check is the start of the current day, the frequency is weekly and the
  // first check is still to come.
  QTest::newRow("no file") << QByteArray() << now.date().startOfDay() << 1 << false;
  QTest::newRow("stored") << QByteArray(
                                 "[upgrade]\nlastcheck=2024-02-28\nfrequency=2\nfirstchecked=1\n")
                          << QDate(2024, 2, 28).startOfDay() << 2 << true;
  // Section and key names match in any case, and the carriage returns do not become part of the
  // values.
  QTest::newRow("section and keys in other case")
      << QByteArray("[Upgrade]\r\nLastCheck=2023-12-31\r\nFrequency=0\r\nFirstChecked=1\r\n")
      << QDate(2023, 12, 31).startOfDay() << 0 << true;
  // Here the time of day is kept: the result is 09:30, not midnight as in the row without a file.
  QTest::newRow("last check that is no date counts as now")
      << QByteArray("[upgrade]\nlastcheck=yesterday\nfrequency=1\nfirstchecked=1\n") << now << 1
      << true;
  // This file also lacks firstchecked, which then reads as false.
  QTest::newRow("frequency that is no number is weekly")
      << QByteArray("[upgrade]\nlastcheck=2024-03-01\nfrequency=often\n")
      << QDate(2024, 3, 1).startOfDay() << 1 << false;
}

void TestUpdateCheck::readSchedule() {
  QFETCH(QByteArray, file);
  QFETCH(QDateTime, lastCheck);
  QFETCH(int, frequency);
  QFETCH(bool, firstChecked);
  if (!file.isEmpty()) QVERIFY(WriteBytes(settingsIni(), file));
  const TUpdateSchedule schedule =
      ReadUpdateSchedule(settingsIni(), QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
  QCOMPARE(schedule.lastCheck, lastCheck);
  QCOMPARE(schedule.frequency, frequency);
  QCOMPARE(schedule.firstChecked, firstChecked);
}

// Compares the file byte for byte: the old lastcheck is replaced where it stands, the two missing
// keys go to the end of the section, and the comment line and the [PHP] section stay as they were.
void TestUpdateCheck::writingKeepsTheRestOfTheFile() {
  QVERIFY(WriteBytes(settingsIni(),
                     "; mine\n[PHP]\ncli=/usr/bin/php\n[upgrade]\nlastcheck=2020-01-01\n"));
  QVERIFY(WriteUpdateSchedule(settingsIni(), kUpdateMonthly, QDate(2024, 3, 10)));
  QCOMPARE(ReadBytes(settingsIni()),
           QByteArray("; mine\n[PHP]\ncli=/usr/bin/php\n[upgrade]\nlastcheck=2024-03-10\n"
                      "frequency=2\nfirstchecked=1\n"));
}

void TestUpdateCheck::updateWindow_data() {
  QTest::addColumn<QByteArray>("status");  // empty: nothing listens on the port
  QTest::addColumn<QString>("choice");     // the radio button clicked; empty: none
  QTest::addColumn<QStringList>("shown");  // texts the browser must show
  QTest::addColumn<int>("frequency");

  const QString failed = QStringLiteral("The update page could not be loaded.");
  QTest::newRow("page, weekly") << QByteArray("200 OK") << QStringLiteral("rbweekly")
                                << QStringList{QStringLiteral("Talvenix for PHP 9.9 is out")} << 1;
  QTest::newRow("page, monthly") << QByteArray("200 OK") << QStringLiteral("rbmonthly")
                                 << QStringList{QStringLiteral("Download")} << 2;
  QTest::newRow("page, never") << QByteArray("200 OK") << QStringLiteral("rbnever")
                               << QStringList{QStringLiteral("is out")} << 0;
  // Closing without a choice stores 0, the same as choosing never, although the file held
  // frequency 1 before.
  QTest::newRow("page, nothing chosen")
      << QByteArray("200 OK") << QString() << QStringList{QStringLiteral("is out")} << 0;
  // A page that fails to load does not stop the choice from being stored; the error text stands in
  // the browser in its place.
  QTest::newRow("not found, monthly") << QByteArray("404 Not Found") << QStringLiteral("rbmonthly")
                                      << QStringList{failed, QStringLiteral("Not Found")} << 2;
  QTest::newRow("connection refused, weekly")
      << QByteArray() << QStringLiteral("rbweekly")
      << QStringList{failed, QStringLiteral("refused")} << 1;
}

void TestUpdateCheck::updateWindow() {
  QFETCH(QByteArray, status);
  QFETCH(QString, choice);
  QFETCH(QStringList, shown);
  QFETCH(int, frequency);

  TOnePageServer server(status, kPage.toUtf8());
  // The row with the refused connection keeps this address, as its server is never told to listen.
  QString siteUrl = QStringLiteral("http://127.0.0.1:%1/").arg(FreePort());
  if (!status.isEmpty()) {
    QVERIFY(server.Listen());
    siteUrl = server.SiteUrl();
  }
  // The file holds weekly, and still no radio button may be checked when the window opens;
  // noneChosenAtOpen records that.
  QVERIFY(
      WriteBytes(settingsIni(), "[upgrade]\nlastcheck=2024-02-28\nfrequency=1\nfirstchecked=1\n"));

  QString text;
  QString lastCheck;
  bool noneChosenAtOpen = false;
  // Runs while Run() is still waiting for the window. What the window shows is copied out here,
  // because the comparisons come only after the window has closed.
  TUpdateWindowScript script([&](Tfgetlatestversion* window) {
    text = window->browser->toPlainText();
    lastCheck = window->lblastcheck->text();
    noneChosenAtOpen = !window->rbweekly->isChecked() && !window->rbmonthly->isChecked() &&
                       !window->rbnever->isChecked();
    // Clicks near the left edge. Without a point the click would go to the centre of the label,
    // which can lie beyond the end of a short link.
    QTest::mouseClick(window->lbopen, Qt::LeftButton, {}, QPoint(4, window->lbopen->height() / 2));
    if (!choice.isEmpty()) {
      // The table holds the button's object name, so a renamed button needs a new name there as
      // well.
      window->findChild<QRadioButton*>(choice)->click();
    }
    closeWithoutChoosing(window);
  });
  TUpdateCheck check(nullptr, siteUrl);
  // A manual check returns only after its window was closed, so the results can be compared
  // without waiting.
  QVERIFY(check.Run(TUpdateMode::Manual));

  QCOMPARE(script.opened, 1);
  QVERIFY(noneChosenAtOpen);
  QCOMPARE(lastCheck, QStringLiteral("2024-02-28"));
  for (const QString& part : shown) QVERIFY2(text.contains(part), qPrintable(text));
  // The link opens the very address the window asked for.
  QCOMPARE(desktop_->opened.size(), 1);
  const QUrl page = desktop_->opened.first();
  // The number in the query is not known beforehand, so the address is compared without it and the
  // query only by its form. The server's request line must then carry the same query as the link
  // that was opened.
  QCOMPARE(page.toString(QUrl::RemoveQuery), siteUrl + QStringLiteral("updates4php.html"));
  QVERIFY(QRegularExpression(QStringLiteral("^a=\\d+$")).match(page.query()).hasMatch());
  if (!status.isEmpty()) {
    QCOMPARE(server.requests,
             QStringList{QStringLiteral("GET /updates4php.html?%1 HTTP/1.1").arg(page.query())});
  }
  // The schedule is written whether or not the page came.
  QCOMPARE(readKey(kSettingsKeyLastCheck), QDate::currentDate().toString(Qt::ISODate));
  QCOMPARE(readKey(kSettingsKeyFrequency), QString::number(frequency));
  QCOMPARE(readKey(kSettingsKeyFirstChecked), QStringLiteral("1"));
  QVERIFY(messages_->shown.isEmpty());
}

void TestUpdateCheck::pageLinksOpenInTheDesktopBrowser() {
  TOnePageServer server("200 OK", kPage.toUtf8());
  QVERIFY(server.Listen());
  TUpdateWindowScript script([](Tfgetlatestversion* window) {
    QTextBrowser* browser = window->browser;
    // Click the link's first character.
    QTextCursor cursor = browser->document()->find(QStringLiteral("Download"));
    QVERIFY(!cursor.isNull());
    // Drops the selection made by find() and puts the caret between "D" and "o", so the rectangle
    // taken from it lies within the link.
    cursor.setPosition(cursor.selectionStart() + 1);
    const QPoint at = browser->cursorRect(cursor).center();
    // cursorRect() gives viewport coordinates, and the viewport is the widget that receives the
    // mouse events of a scroll area.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    closeWithoutChoosing(window);
  });
  TUpdateCheck check(nullptr, server.SiteUrl());
  QVERIFY(check.Run(TUpdateMode::Manual));
  // The whole list is compared, so one click must open exactly one address and the page itself
  // must not be sent to the desktop.
  QCOMPARE(desktop_->opened, QList<QUrl>{QUrl(server.SiteUrl() + QStringLiteral("download.html"))});
}

void TestUpdateCheck::closingWithoutChoiceStopsTheAutomaticCheckOnly() {
  TOnePageServer server("200 OK", kPage.toUtf8());
  QVERIFY(server.Listen());
  TUpdateWindowScript script(closeWithoutChoosing);
  TUpdateCheck check(nullptr, server.SiteUrl());

  // A fresh configuration: the first automatic check shows the window once the page is there.
  QVERIFY(check.Run(TUpdateMode::Automatic));
  QTRY_COMPARE(script.opened, 1);
  QCOMPARE(readKey(kSettingsKeyFrequency), QStringLiteral("0"));
  // The first check is now on record and the frequency is 0, so the automatic check refuses. The
  // manual one below ignores both.
  QVERIFY(!check.Run(TUpdateMode::Automatic));
  QCOMPARE(script.opened, 1);
  QVERIFY(check.Run(TUpdateMode::Manual));
  QCOMPARE(script.opened, 2);
}

void TestUpdateCheck::menuEntryShowsTheWindow() {
  TOnePageServer server("200 OK", kPage.toUtf8());
  QVERIFY(server.Listen());
  Tfmain window;
  // Has to come before the entry is triggered, so that the request goes to the local server.
  window.UpdateCheck()->SetSiteUrl(server.SiteUrl());
  QAction* entry = window.controls().GetLatestVersion1;
  QVERIFY(entry->isEnabled());
  TUpdateWindowScript script([&](Tfgetlatestversion* updates) {
    QCOMPARE(updates->parentWidget(), &window);
    closeWithoutChoosing(updates);
  });
  // The entry runs a manual check, so the window has already been closed by the script when
  // trigger() returns.
  entry->trigger();
  QCOMPARE(script.opened, 1);
  QCOMPARE(server.requests.size(), 1);
}

void TestUpdateCheck::timerRunsOnlyWhenStartedAndWaitsForModalWindows() {
  TOnePageServer server("200 OK", kPage.toUtf8());
  QVERIFY(server.Listen());
  Tfmain window;
  TUpdateCheck* check = window.UpdateCheck();
  check->SetSiteUrl(server.SiteUrl());
  TUpdateWindowScript script(closeWithoutChoosing);

  // A window alone never checks on its own; the program's start arms the timer.
  QVERIFY(!check->upgradetimer.isActive());
  check->StartTimer();
  QVERIFY(check->upgradetimer.isActive());
  // Single shot with 30,000 ms: each tick comes thirty seconds after it was armed, and another
  // follows only if the check arms the timer again.
  QVERIFY(check->upgradetimer.isSingleShot());
  QCOMPARE(check->upgradetimer.interval(), 30000);

  // Its tick while a question is open loads the page, which then waits another period.
  {
    // The block limits the life of the question: leaving it destroys the dialog and ends the modal
    // state before the second tick.
    QDialog question(&window);
    question.open();
    QVERIFY(QApplication::activeModalWidget() == &question);
    // Calls the tick directly, which spares the test the thirty seconds.
    check->upgradetimerTimer();
    // The timer being armed again is the sign that the page has arrived and its window was put
    // off.
    QTRY_VERIFY(check->upgradetimer.isActive());
    QCOMPARE(server.requests.size(), 1);
  }
  QCOMPARE(script.opened, 0);

  // The next tick shows the window of the first run, once, with the page already loaded.
  check->upgradetimerTimer();
  QTRY_COMPARE(script.opened, 1);
  QCOMPARE(server.requests.size(), 1);
  QVERIFY(!check->upgradetimer.isActive());
  QCOMPARE(readKey(kSettingsKeyFirstChecked), QStringLiteral("1"));
}

void TestUpdateCheck::automaticCheckOpensTheWindowOnlyForALoadedPage_data() {
  QTest::addColumn<QByteArray>("status");  // empty: nothing listens on the port
  QTest::addColumn<QString>("reason");     // in the Messages line; empty: the window opens
  QTest::newRow("page") << QByteArray("200 OK") << QString();
  QTest::newRow("not found") << QByteArray("404 Not Found") << QStringLiteral("Not Found");
  QTest::newRow("connection refused") << QByteArray() << QStringLiteral("refused");
}

// In the real main window: a page that loaded opens the window with it, without loading it
// again; a page that did not load opens nothing and leaves one line in Messages, and the
// schedule untouched so the next start tries again.
void TestUpdateCheck::automaticCheckOpensTheWindowOnlyForALoadedPage() {
  QFETCH(QByteArray, status);
  QFETCH(QString, reason);
  TOnePageServer server(status, kPage.toUtf8());
  QString siteUrl = QStringLiteral("http://127.0.0.1:%1/").arg(FreePort());
  if (!status.isEmpty()) {
    QVERIFY(server.Listen());
    siteUrl = server.SiteUrl();
  }
  Tfmain window;
  window.UpdateCheck()->SetSiteUrl(siteUrl);
  QString shown;
  TUpdateWindowScript script([&](Tfgetlatestversion* updates) {
    shown = updates->browser->toPlainText();
    closeWithoutChoosing(updates);
  });
  // Messages may hold text from the start of the program, so only what is added after this point
  // is judged.
  const QString before = window.controls().mmmsg->toPlainText();

  window.UpdateCheck()->upgradetimerTimer();
  if (reason.isEmpty()) {
    QTRY_COMPARE(script.opened, 1);
    QVERIFY2(shown.contains(QStringLiteral("Talvenix for PHP 9.9 is out")), qPrintable(shown));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(readKey(kSettingsKeyFirstChecked), QStringLiteral("1"));
    QCOMPARE(window.controls().mmmsg->toPlainText(), before);
  } else {
    QTRY_VERIFY(window.controls().mmmsg->toPlainText() != before);
    // Cuts off the earlier text and then the line break around the new entry; a line break that is
    // left would mean more than one line.
    const QString added = window.controls().mmmsg->toPlainText().mid(before.size()).trimmed();
    QVERIFY2(!added.contains(u'\n'), qPrintable(added));
    QVERIFY2(added.startsWith(QStringLiteral("The automatic update check could not load ") +
                              siteUrl + QStringLiteral("updates4php.html: ")),
             qPrintable(added));
    QVERIFY2(added.contains(reason), qPrintable(added));
    // Gives the script about twenty ticks of 5 ms, so a window that opened late would still be
    // counted.
    QTest::qWait(100);
    QCOMPARE(script.opened, 0);
    // No lastcheck was written, so the next start still counts as a first run.
    QCOMPARE(readKey(kSettingsKeyLastCheck), QStringLiteral("-"));
  }
  QVERIFY(messages_->shown.isEmpty());
}

void TestUpdateCheck::automaticWindowWaitsWhileTheProgramIsBusy() {
  TOnePageServer server("200 OK", kPage.toUtf8());
  QVERIFY(server.Listen());
  TUpdateWindowScript script(closeWithoutChoosing);
  TUpdateCheck check(nullptr, server.SiteUrl());
  bool busy = true;
  // The lambda reads `busy` by reference, so setting the variable further down is enough to end
  // the busy state.
  check.SetBusyTest([&] { return busy; });

  QVERIFY(check.Run(TUpdateMode::Automatic));
  // Loaded, but waiting a period for the session to end.
  QTRY_VERIFY(check.upgradetimer.isActive());
  QCOMPARE(script.opened, 0);
  // A tick while still busy shows nothing and arms the timer for another period. The page is kept,
  // so the server sees a single request in the whole test.
  check.upgradetimerTimer();
  QVERIFY(check.upgradetimer.isActive());
  QCOMPARE(script.opened, 0);

  busy = false;
  check.upgradetimerTimer();
  QTRY_COMPARE(script.opened, 1);
  QCOMPARE(server.requests.size(), 1);
}

// The .moc file holds the meta-object code through which Qt Test finds the slots by name. It is
// included after the class because that class is defined in this .cpp file.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
