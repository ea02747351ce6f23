#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "widgets/action_table.h"

// The table that finds a window's actions by name: real QActions in a table, looked up by the
// names commands use, and the unknown-name path a release build takes (logged, never null).
class TestActionTable : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void findsEachActionByItsName_data();
  void findsEachActionByItsName();
  void keepsTheOrderOfAdding();
  void unknownNameIsLoggedAndGetsAHiddenStandIn();
  void standInLeavesTheRealActionsAlone();
  void addsNamedActionsAndSeparatorsToAMenu();
  void unknownNameInAMenuAddsNothingVisible();

 private:
  std::unique_ptr<QObject> owner_;  // owns the table's three actions
  TActionTable table_;
};

namespace {

QAction* namedAction(const char* name, QObject* owner) {
  auto* action = new QAction(QString::fromLatin1(name), owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// The logged error for an unknown name.
QByteArray unknownMessage(const char* name) {
  return QByteArray("No action named \"") + name + "\" in the action table";
}

// Q_ASSERT stops a debug build at an unknown name; only a release build goes on.
bool assertionsOn() {
#ifdef QT_NO_DEBUG
  return false;
#else
  return true;
#endif
}

}  // namespace

void TestActionTable::init() {
  owner_ = std::make_unique<QObject>();
  table_ = TActionTable();
  for (const char* name : {"actFileNew", "actFileOpen", "actDebugRun"}) {
    table_.Add(namedAction(name, owner_.get()));
  }
}

void TestActionTable::cleanup() {
  table_ = TActionTable();
  owner_.reset();
}

void TestActionTable::findsEachActionByItsName_data() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"actFileNew", "actFileOpen", "actDebugRun"}) {
    QTest::newRow(name) << QString::fromLatin1(name);
  }
}

void TestActionTable::findsEachActionByItsName() {
  QFETCH(QString, name);
  QAction* byString = table_.Action(name);
  QVERIFY(byString);
  QCOMPARE(byString->objectName(), name);
  QCOMPARE(byString->parent(), owner_.get());
  // A literal finds the same action as a QString.
  QCOMPARE(table_.Action(name.toLatin1().constData()), byString);
}

void TestActionTable::keepsTheOrderOfAdding() {
  QStringList names;
  for (const QAction* action : table_.Actions()) names << action->objectName();
  QCOMPARE(names, (QStringList{"actFileNew", "actFileOpen", "actDebugRun"}));
}

void TestActionTable::unknownNameIsLoggedAndGetsAHiddenStandIn() {
  if (assertionsOn()) QSKIP("an unknown name stops a debug build at its assertion");
  QTest::ignoreMessage(QtCriticalMsg, unknownMessage("actFileNwe").constData());
  QAction* standIn = table_.Action("actFileNwe");
  QVERIFY(standIn);
  QVERIFY(!standIn->isVisible());
  QVERIFY(!standIn->isEnabled());
  QVERIFY(!table_.Actions().contains(standIn));
  // Every unknown name gets the same stand-in, and each one is logged under its own name.
  QTest::ignoreMessage(QtCriticalMsg, unknownMessage("actNothing").constData());
  QCOMPARE(table_.Action(QStringLiteral("actNothing")), standIn);
}

void TestActionTable::standInLeavesTheRealActionsAlone() {
  if (assertionsOn()) QSKIP("an unknown name stops a debug build at its assertion");
  QTest::ignoreMessage(QtCriticalMsg, unknownMessage("actMissing").constData());
  QAction* standIn = table_.Action("actMissing");
  QSignalSpy triggered(table_.Action("actFileNew"), &QAction::triggered);
  standIn->setEnabled(true);
  standIn->trigger();
  QCOMPARE(triggered.count(), 0);
  for (const QAction* action : table_.Actions()) QVERIFY(action->isEnabled());
}

void TestActionTable::addsNamedActionsAndSeparatorsToAMenu() {
  QMenu menu;
  table_.AddTo(&menu, {"actFileOpen", "-", "actDebugRun", "actFileNew"});
  const QList<QAction*> entries = menu.actions();
  QCOMPARE(entries.size(), 4);
  QCOMPARE(entries[0], table_.Action("actFileOpen"));
  QVERIFY(entries[1]->isSeparator());
  QCOMPARE(entries[2], table_.Action("actDebugRun"));
  QCOMPARE(entries[3], table_.Action("actFileNew"));
}

void TestActionTable::unknownNameInAMenuAddsNothingVisible() {
  if (assertionsOn()) QSKIP("an unknown name stops a debug build at its assertion");
  QMenu menu;
  QTest::ignoreMessage(QtCriticalMsg, unknownMessage("actFileOpn").constData());
  table_.AddTo(&menu, {"actFileNew", "actFileOpn"});
  QCOMPARE(menu.actions().size(), 2);
  QVERIFY(menu.actions()[0]->isVisible());
  QVERIFY(!menu.actions()[1]->isVisible());
}

QTEST_MAIN(TestActionTable)
#include "tst_action_table.moc"
