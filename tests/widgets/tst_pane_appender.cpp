#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "running/php_cli_runner.h"
#include "running/php_launch.h"
#include "running/runner_probe.h"
#include "support/file_bytes.h"
#include "widgets/output_view.h"
#include "widgets/pane_appender.h"

namespace {
constexpr int kWaitMs = 30000;

// The text a pane shows when `text` goes in with one insertion, the way it would read had the
// child written everything at once.
QString ShownWhole(const QString& text) {
  QPlainTextEdit pane;
  QTextCursor(pane.document()).insertText(text);
  return pane.toPlainText();
}
}  // namespace

// The output pane fed as the launcher feeds it, from Debian's real php: whatever the reads
// and the frames cut, the pane shows the output as if it had been inserted whole.
class TestPaneAppender : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    php_ = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php_.isEmpty()) QSKIP("php is not installed");
  }

  void paneShowsExactlyTheOutput_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("expected");

    // The pauses make the pieces arrive in separate reads, and so in separate frames.
    QTest::newRow("CR LF split between reads")
        << QByteArray("<?php echo \"one\\r\"; flush(); usleep(100000); echo \"\\ntwo\\r\\n\";")
        << QStringLiteral("one\ntwo\n");
    QTest::newRow("carriage return alone, and at the very end")
        << QByteArray("<?php echo \"a\\rb\"; flush(); usleep(100000); echo \"c\\r\";")
        << QStringLiteral("a\nbc\n");
    QTest::newRow("UTF-8 character split between reads")
        << QByteArray(
               "<?php echo \"caf\\xC3\"; flush(); usleep(100000); echo \"\\xA9 \\xF0\\x9F\";"
               " flush(); usleep(100000); echo \"\\x98\\x80\\n\";")
        << QStringLiteral("café 😀\n");
    QTest::newRow("last line without a line break")
        << QByteArray("<?php echo \"one\\n\"; flush(); usleep(100000); echo \"two\";")
        << QStringLiteral("one\ntwo");
    // More than one frame inserts: lines, then one long line of characters outside the BMP,
    // whose surrogate pairs fall on every possible step boundary.
    QString many;
    for (int i = 0; i < 40000; ++i) many += QStringLiteral("line %1 é\r\n").arg(i);
    QString emoji;
    for (int i = 0; i < 100000; ++i) emoji += QStringLiteral("😀");
    QTest::newRow("a flood of lines and one long line")
        << QByteArray(
               "<?php for ($i = 0; $i < 40000; $i++) echo \"line $i \\xC3\\xA9\\r\\n\";"
               " echo str_repeat(\"\\xF0\\x9F\\x98\\x80\", 100000);")
        << ShownWhole(many + emoji);
  }

  void paneShowsExactlyTheOutput() {
    QFETCH(QByteArray, code);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("out.php"));
    QVERIFY(WriteBytes(script, code));
    TProcessCommand command;
    QString error;
    QVERIFY2(PhpScriptCommand(php_, QString(), script, &command, &error), qPrintable(error));

    TOutputView pane;
    pane.AppendText(QStringLiteral("an earlier run"));
    pane.show();
    TPaneAppender appender(&pane, nullptr);
    TPHPCLIThread runner(command, std::nullopt);
    TRunnerProbe probe;
    probe.Attach(&runner);
    connect(&runner, &TProcessRunner::output, &runner, [&](const QString& text, bool first) {
      if (first) appender.Clear();
      appender.Append(text);
    });
    runner.Start();
    QTRY_COMPARE_WITH_TIMEOUT(probe.done, 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!appender.HasPending(), kWaitMs);
    QCOMPARE(pane.toPlainText(), expected);
    QCOMPARE(pane.toPlainText(), ShownWhole(probe.text));
  }

  // A new run empties the pane: what the previous one left waiting never shows.
  void clearDropsWhatWaits() {
    TOutputView pane;
    TPaneAppender appender(&pane, nullptr);
    appender.Append(QStringLiteral("old\n"));
    appender.Append(QString(2'000'000, u'o'));  // too large to go in at once: it waits
    QVERIFY(appender.HasPending());
    appender.Clear();
    QVERIFY(!appender.HasPending());
    appender.Append(QStringLiteral("new"));
    QTRY_VERIFY(!appender.HasPending());
    QCOMPARE(pane.toPlainText(), QStringLiteral("new"));
  }

  // A piece too large for one turn, and one behind it, go in over several turns; steps end
  // at line breaks or, in a line too long for a step, never between a surrogate pair's halves.
  void largePieceGoesInOverTurns() {
    QString large;
    for (int i = 0; i < 200000; ++i) large += QStringLiteral("line %1\r\n").arg(i);
    large += QStringLiteral("x") + QString(600000, QChar(u'é')) + QStringLiteral("\r");
    QString emoji;
    for (int i = 0; i < 700000; ++i) emoji += QStringLiteral("😀");
    large += emoji;
    TOutputView pane;
    TPaneAppender appender(&pane, nullptr);
    appender.Append(large);
    QVERIFY(appender.HasPending());
    QVERIFY(pane.Text().Size() < large.size() / 2);
    appender.Append(QStringLiteral("\nend"));
    QTRY_VERIFY_WITH_TIMEOUT(!appender.HasPending(), kWaitMs);
    QCOMPARE(pane.toPlainText(), ShownWhole(large + QStringLiteral("\nend")));
  }

  // The pane may go first (the window closing); the appender then drops what comes.
  void paneGoneDropsTheText() {
    auto* pane = new TOutputView;
    TPaneAppender appender(pane, nullptr);
    appender.Append(QStringLiteral("text"));
    delete pane;
    QTRY_VERIFY(!appender.HasPending());
  }

 private:
  QString php_;
};

QTEST_MAIN(TestPaneAppender)
#include "tst_pane_appender.moc"
