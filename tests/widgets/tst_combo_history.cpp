/*
 * Checks a combo box's history by adding the edit text to a box holding "a" and "b", then
 * comparing the entries, the file on disk and a second box loaded from that file. The folder is
 * emptied before every row, so the file exists only if that row wrote it.
 */
#include <QComboBox>
#include <QFile>
#include <QtTest>

#include "base/config_dir.h"
#include "base/text_list_file.h"
#include "support/test_environment.h"
#include "widgets/combo_history.h"

class TestComboHistory : public QObject {
  Q_OBJECT

 private slots:
  void init() { FreshConfigDir(); }

  void comboHistory_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("written");
    QTest::newRow("new text goes first") << "c" << QStringList{"c", "a", "b"} << true;
    QTest::newRow("blank text") << " " << QStringList{"a", "b"} << false;
    QTest::newRow("existing entry keeps its place") << "b" << QStringList{"a", "b"} << false;
    QTest::newRow("case counts") << "A" << QStringList{"A", "a", "b"} << true;
  }
  void comboHistory() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(bool, written);
    QComboBox box;
    box.setEditable(true);
    box.addItems({"a", "b"});
    box.setEditText(text);
    // Success is expected even for rows that write nothing.
    QVERIFY(AddComboHistory(&box, QStringLiteral("history.txt")));
    QStringList shown;
    for (int i = 0; i < box.count(); ++i) shown << box.itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(QFile::exists(GetConfigDir() + QStringLiteral("history.txt")), written);
    if (written) QCOMPARE(ReadTextLines(GetConfigDir() + QStringLiteral("history.txt")), items);

    QComboBox loaded;
    loaded.addItem(QStringLiteral("old"));
    LoadComboHistory(&loaded, QStringLiteral("history.txt"));
    // A written history replaces "old", giving 3 entries and not 4. With no file, "old" stays and
    // the count is 1.
    QCOMPARE(loaded.count(), written ? items.size() : 1);
  }
};

QTEST_MAIN(TestComboHistory)
#include "tst_combo_history.moc"
