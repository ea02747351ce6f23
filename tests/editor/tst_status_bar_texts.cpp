/*
 * Checks the four panel texts that StatusBarTexts builds from a message and an optional editor
 * state. Every data row is one run of the test, which fills the editor state only when the row
 * says an editor is active and then compares the whole array with the expected list.
 */
#include <QtTest>
#include <array>
#include <optional>

#include "editor/status_bar_texts.h"

class TestStatusBarTexts : public QObject {
  Q_OBJECT

 private slots:
  void statusBarTexts_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("insertMode");
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("no editor") << false << 0 << 0 << false << false << true
                               << QStringList{"Ready", "", "", ""};
    // The line number is padded to four characters and the column to three, with one blank after
    // it. The next row shows that longer numbers are not cut.
    QTest::newRow("line 12 column 5") << true << 12 << 5 << false << false << true
                                      << QStringList{"Ready", "  12:  5 ", "-", "Insert"};
    QTest::newRow("wide numbers") << true << 12345 << 1234 << true << false << false
                                  << QStringList{"Ready", "12345:1234 ", "Modified", "Overwrite"};
    QTest::newRow("no caret") << true << 0 << 3 << false << true << true
                              << QStringList{"Ready", "", "-", "Read Only"};
  }
  void statusBarTexts() {
    QFETCH(bool, active);
    QFETCH(QStringList, panels);
    std::optional<TEditorStatus> editor;
    if (active) {
      QFETCH(int, line);
      QFETCH(int, column);
      QFETCH(bool, modified);
      QFETCH(bool, readOnly);
      QFETCH(bool, insertMode);
      editor = TEditorStatus{line, column, modified, readOnly, insertMode};
    }
    const std::array<QString, 4> texts = StatusBarTexts(QStringLiteral("Ready"), editor);
    QCOMPARE(QStringList(texts.begin(), texts.end()), panels);
  }
};

QTEST_MAIN(TestStatusBarTexts)
#include "tst_status_bar_texts.moc"
