/*
 * Replays short sequences of debugger breaks against TValueChanges and checks which values come
 * out as changed. A "|" step calls NextBreak() and any other step calls Changed(), so the order of
 * the steps is what is under test. The answers are gathered and compared as one list. A separate
 * test checks that Clear() drops what was remembered.
 */
#include <QtTest>

#include "debugger/value_changes.h"

// Which values the watches highlight: those that differ from what their frame showed at the
// break before.
class TestValueChanges : public QObject {
  Q_OBJECT

 private slots:
  void changedSinceTheFramesLastBreak_data() {
    // Each step is "frame key=value" (a value seen at the current break) or "|" (a new break);
    // `changed` lists, in order, whether each value seen is marked as changed.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("changed");
    QTest::newRow("first break: nothing changed")
        << QStringList{"main $a=1", "main $b=2"} << QList<bool>{false, false};
    QTest::newRow("same value at the next break")
        << QStringList{"main $a=1", "|", "main $a=1"} << QList<bool>{false, false};
    QTest::newRow("other value at the next break")
        << QStringList{"main $a=1", "|", "main $a=2"} << QList<bool>{false, true};
    QTest::newRow("stays marked while the break lasts")
        << QStringList{"main $a=1", "|", "main $a=2", "main $a=2"}
        << QList<bool>{false, true, true};
    QTest::newRow("not marked again at the break after")
        << QStringList{"main $a=1", "|", "main $a=2", "|", "main $a=2"}
        << QList<bool>{false, true, false};
    QTest::newRow("a new variable is no change")
        << QStringList{"main $a=1", "|", "main $b=1"} << QList<bool>{false, false};
    QTest::newRow("another frame is compared with itself")
        << QStringList{"main $a=1", "|", "f $a=5", "|", "main $a=1"}
        << QList<bool>{false, false, false};
    // At the third break main's $x is compared with the null of the first break, since the break
    // between them showed only f; null against 6 gives true.
    QTest::newRow("back in the caller after a call")
        << QStringList{"main $x=null", "|", "f $r=6", "|", "main $x=6"}
        << QList<bool>{false, false, true};
    // The middle break reports only the key "$a", so "$a[0]" still has its 1 from the first break
    // and the later 2 counts as a change.
    QTest::newRow("a value not loaded at a break keeps the one before")
        << QStringList{"main $a[0]=1", "|", "main $a=array(1)", "|", "main $a[0]=2"}
        << QList<bool>{false, false, true};
  }
  void changedSinceTheFramesLastBreak() {
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, changed);
    TValueChanges changes;
    QList<bool> marked;
    for (const QString& step : steps) {
      if (step == QLatin1String("|")) {
        changes.NextBreak();
        continue;
      }
      const QString frame = step.section(' ', 0, 0);
      // "main $a=array(1)" splits into frame "main", key "$a" and value "array(1)"; the value runs
      // to the end of the step, so it may hold further equal signs.
      const QString key = step.section(' ', 1).section('=', 0, 0);
      const QString value = step.section('=', 1);
      marked << changes.Changed(frame, key, value);
    }
    QCOMPARE(marked, changed);
  }

  void clearForgetsEverything() {
    TValueChanges changes;
    changes.Changed("main", "$a", "1");
    changes.NextBreak();
    changes.Clear();
    // Without Clear(), 2 after 1 across a break would be marked, as in the row "other value at the
    // next break".
    QVERIFY(!changes.Changed("main", "$a", "2"));
  }
};

QTEST_GUILESS_MAIN(TestValueChanges)
#include "tst_value_changes.moc"
