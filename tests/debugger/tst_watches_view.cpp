#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <pugixml.hpp>

#include "debugger/dbgp_responses.h"
#include "debugger/show_memo.h"
#include "debugger/watches_view.h"
#include "support/dbgp_peer.h"

namespace {

// The properties of a captured packet, parsed as the engine parses it: UTF-8 whatever the XML
// declaration says.
QList<TxProperty> FixtureProperties(const QString& file) {
  const QByteArray bytes = DbgpFixture(file);
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(bytes.constData(), size_t(bytes.size()),
                                                        pugi::parse_default, pugi::encoding_utf8);
  if (!result) qFatal("%s: %s", qPrintable(file), result.description());
  const pugi::xml_node root = doc.document_element();
  if (QByteArray(root.attribute("command").value()) == "property_get") {
    return TxPropertyGet(root).Properties;
  }
  return TxContextGet(root).Properties;
}

void NameChildren(TxProperty& parent) {
  for (TxProperty& child : parent.Children) {
    child.fullname = parent.fullname + '[' + child.name + ']';
    NameChildren(child);
  }
}

// A variable with the full names PHP would give its children.
TxProperty Var(const QString& name, const QString& address = {},
               const QList<TxProperty>& children = {}, const QString& parentFullName = {}) {
  TxProperty p;
  p.name = name;
  p.fullname = parentFullName.isEmpty() ? name : parentFullName + '[' + name + ']';
  p.type = children.isEmpty() ? QStringLiteral("int") : QStringLiteral("array");
  p.value = children.isEmpty() ? QStringLiteral("1") : QString();
  p.address = address;
  p.children = !children.isEmpty();
  p.numchildren = int(children.size());
  p.Children = children;
  NameChildren(p);
  return p;
}

// $a (address 0xa) holding b (0xb) holding c, then $z.
QList<TxProperty> NestedContext(const QString& addressOfA = QStringLiteral("0xa")) {
  return {Var("$a", addressOfA, {Var("b", "0xb", {Var("c")}), Var("d")}), Var("$z")};
}

}  // namespace

class TestWatchesView : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    grid_ = new QTreeWidget;
    list_ = new TWatchesView(grid_, grid_);
    grid_->resize(900, 400);
    grid_->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid_));
  }
  void cleanup() { delete grid_; }

  void columnsHaveTheirTitlesAndWidths() {
    const QStringList titles = {"Name",    "Type",  "Value",    "Class Name",
                                "Address", "Facet", "Full Name"};
    const QList<int> widths = {150, 100, 200, 150, 150, 150, 150};
    QCOMPARE(list_->ColumnCount(), 7);
    QCOMPARE(grid_->columnCount(), 7);
    for (int column = 0; column < 7; ++column) {
      QCOMPARE(grid_->headerItem()->text(column), titles[column]);
      QCOMPARE(grid_->columnWidth(column), widths[column]);
    }
  }

  void firstBreakShowsEveryVariableCollapsed() {
    list_->RefreshFromContext(FixtureProperties("context_get_nested.xml"));
    QCOMPARE(list_->Dump(),
             "+ $arr|array|||||$arr\n"
             "  $i|int|45||||$i\n"
             "  $n|uninitialized|||||$n\n"
             "  $nul|string|A\u2400B||||$nul\n"
             "+ $obj|object||Point|||$obj\n"
             "  $sum|uninitialized|||||$sum\n"
             "  $tick|uninitialized|||||$tick\n"
             "  $utf|string|Grüße €||||$utf\n");
  }

  void expandedObjectShowsFacetsAndClass() {
    list_->RefreshFromContext(FixtureProperties("context_get_nested.xml"));
    list_->FindByFullName("$obj")->setExpanded(true);
    QVERIFY(
        list_->Dump().contains("- $obj|object||Point|||$obj\n"
                               "    count|int|1|||static public|$obj::count\n"
                               "    x|int|3|||public|$obj->x\n"
                               "    y|float|4.5|||public|$obj->y\n"
                               "    prot|string|protected-val|||protected|$obj->prot\n"
                               "    secret|string|private-val|||private|$obj->secret\n"
                               "    next|null||||public|$obj->next\n"
                               "  $sum|"));
  }

  void nulAndUtf8ValuesAreShownAndKeptExact() {
    list_->RefreshFromContext(FixtureProperties("context_get.xml"));
    const QTreeWidgetItem* nul = list_->FindByFullName("$nul");
    QVERIFY(nul);
    QCOMPARE(nul->text(TWatchesView::colValue), QString("A\u2400B"));
    QCOMPARE(TWatchesView::Text(nul, TWatchesView::colValue), QString::fromUtf8("A\0B", 3));
    QCOMPARE(list_->WatchValueOf("$nul"), QString::fromUtf8("A\0B", 3));
    QCOMPARE(list_->WatchValueOf("$utf"), QString("Grüße €"));
    QCOMPARE(list_->WatchValueOf("$missing"), QString());
  }

  void nulInAKeyIsShown() {
    list_->RefreshFromContext(FixtureProperties("context_get_extended_properties.xml"));
    list_->FindByFullName("$arr")->setExpanded(true);
    QVERIFY(list_->Dump().contains("    nul\u2400key|int|1||||$arr[\"nul\\0key\"]\n"));
    QCOMPARE(list_->WatchValueOf("$arr[\"Grüße\"]"), QString("non-ascii-key"));
  }

  void lookupFindsCollapsedNestedItems() {
    list_->RefreshFromContext(NestedContext());
    QCOMPARE(list_->WatchValueOf("$a[b][c]"), QString("1"));
    QCOMPARE(list_->AllItems().size(), 5);
    QCOMPARE(list_->Dump(), "+ $a|array|||0xa||$a\n  $z|int|1||||$z\n");
  }

  void collapsingHidesGrandchildrenAndExpandingRestoresThem() {
    list_->RefreshFromContext(NestedContext());
    list_->FindByFullName("$a")->setExpanded(true);
    list_->FindByFullName("$a[b]")->setExpanded(true);
    const QString expanded =
        "- $a|array|||0xa||$a\n"
        "  - b|array|||0xb||$a[b]\n"
        "      c|int|1||||$a[b][c]\n"
        "    d|int|1||||$a[d]\n"
        "  $z|int|1||||$z\n";
    QCOMPARE(list_->Dump(), expanded);
    list_->FindByFullName("$a")->setExpanded(false);
    QCOMPARE(list_->Dump(), "+ $a|array|||0xa||$a\n  $z|int|1||||$z\n");
    list_->FindByFullName("$a")->setExpanded(true);
    QCOMPARE(list_->Dump(), expanded);
  }

  void expansionAcrossRefresh_data() {
    QTest::addColumn<QString>("addressBefore");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("same address") << "0xa"
                                  << "0xa" << true;
    QTest::newRow("address changed") << "0xa"
                                     << "0xf" << false;
    QTest::newRow("no address, same full name") << ""
                                                << "" << true;
    QTest::newRow("address appeared") << ""
                                      << "0xa" << false;
  }
  void expansionAcrossRefresh() {
    QFETCH(QString, addressBefore);
    QFETCH(QString, addressAfter);
    QFETCH(bool, expanded);
    list_->RefreshFromContext(NestedContext(addressBefore));
    list_->FindByFullName("$a")->setExpanded(true);
    list_->RefreshFromContext(NestedContext(addressAfter));
    QCOMPARE(list_->FindByFullName("$a")->isExpanded(), expanded);
  }

  void childExpandedUnderCollapsedParentIsKept() {
    list_->RefreshFromContext(NestedContext());
    list_->FindByFullName("$a[b]")->setExpanded(true);
    list_->RefreshFromContext(NestedContext());
    QVERIFY(!list_->FindByFullName("$a")->isExpanded());
    list_->FindByFullName("$a")->setExpanded(true);
    QVERIFY(list_->Dump().contains("      c|int|1||||$a[b][c]\n"));
  }

  void fixtureExpansionKeptByFullName() {
    const QList<TxProperty> context = FixtureProperties("context_get_nested.xml");
    list_->RefreshFromContext(context);
    list_->FindByFullName("$obj")->setExpanded(true);
    list_->RefreshFromContext(context);
    QVERIFY(list_->FindByFullName("$obj")->isExpanded());
    QVERIFY(!list_->FindByFullName("$arr")->isExpanded());
  }

  void collapsedStaysCollapsed() {
    list_->RefreshFromContext(NestedContext());
    list_->FindByFullName("$a")->setExpanded(true);
    list_->FindByFullName("$a")->setExpanded(false);
    list_->RefreshFromContext(NestedContext());
    QCOMPARE(list_->Dump(), "+ $a|array|||0xa||$a\n  $z|int|1||||$z\n");
  }

  void variableThatDisappearsIsForgotten() {
    list_->RefreshFromContext(NestedContext());
    list_->FindByFullName("$a")->setExpanded(true);
    list_->RefreshFromContext({Var("$z")});
    QCOMPARE(list_->Dump(), "  $z|int|1||||$z\n");
    QVERIFY(!list_->FindByFullName("$a"));
    QCOMPARE(list_->WatchValueOf("$a[b][c]"), QString());
    list_->RefreshFromContext(NestedContext());
    QVERIFY(!list_->FindByFullName("$a")->isExpanded());
  }

  void emptyContextEmptiesTheGrid() {
    list_->RefreshFromContext(NestedContext());
    list_->RefreshFromContext({});
    QCOMPARE(list_->Dump(), QString());
    QCOMPARE(grid_->topLevelItemCount(), 0);
    QVERIFY(list_->AllItems().isEmpty());
  }

  void moreRowFetchesTheNextPage() {
    list_->RefreshFromContext(FixtureProperties("context_get_nested.xml"));
    QTreeWidgetItem* arr = list_->FindByFullName("$arr");
    arr->setExpanded(true);
    QCOMPARE(arr->childCount(), 33);
    QTreeWidgetItem* more = arr->child(32);
    QVERIFY(TWatchesView::IsMoreRow(more));
    QVERIFY(list_->Dump().contains("  + k27|array|||||$arr[\"k27\"]\n    more\u2026\n  $i|"));

    QSignalSpy requested(list_, &TWatchesView::morePageRequested);
    grid_->setCurrentItem(more);
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested[0][0].toString(), QString("$arr"));
    QCOMPARE(requested[0][1].toInt(), 1);

    const QList<TxProperty> page1 = FixtureProperties("property_get_page1.xml");
    QVERIFY(list_->AppendPage("$arr", page1[0].Children));
    QCOMPARE(arr->childCount(), 49);
    QVERIFY(!TWatchesView::IsMoreRow(arr->child(48)));
    QCOMPARE(TWatchesView::Text(arr->child(32), TWatchesView::colName), QString("k28"));
    QVERIFY(list_->Dump().contains("  + k44|array|||||$arr[\"k44\"]\n  $i|"));
    QVERIFY(list_->FindByFullName("$arr[\"k44\"]"));

    // A page delivered twice adds nothing.
    QVERIFY(list_->AppendPage("$arr", page1[0].Children));
    QCOMPARE(arr->childCount(), 49);
    QVERIFY(!list_->AppendPage("$gone", page1[0].Children));
  }

  void childCutOffByDepthAsksForPageZero() {
    list_->RefreshFromContext(FixtureProperties("context_get_nested.xml"));
    list_->FindByFullName("$arr")->setExpanded(true);
    QTreeWidgetItem* nested = list_->FindByFullName("$arr[\"nested\"]");
    nested->setExpanded(true);
    QVERIFY(list_->Dump().contains("  - nested|array|||||$arr[\"nested\"]\n      more\u2026\n"));

    QSignalSpy requested(list_, &TWatchesView::morePageRequested);
    grid_->setCurrentItem(nested->child(0));
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested[0][0].toString(), QString("$arr[\"nested\"]"));
    QCOMPARE(requested[0][1].toInt(), 0);

    TxProperty level2 = Var("level2", {}, {Var("0"), Var("1"), Var("2")}, "$arr[\"nested\"]");
    QVERIFY(list_->AppendPage("$arr[\"nested\"]", {level2}));
    QVERIFY(
        list_->Dump().contains("  - nested|array|||||$arr[\"nested\"]\n"
                               "    + level2|array|||||$arr[\"nested\"][level2]\n"
                               "    utf|"));
  }

  void moreRowIsNotAVariable() {
    list_->RefreshFromContext(FixtureProperties("context_get_nested.xml"));
    for (const QTreeWidgetItem* item : list_->AllItems()) QVERIFY(!TWatchesView::IsMoreRow(item));
    QVERIFY(!list_->FindByFullName(QString()));
  }

  void doubleClickOpensTheViewer_data() {
    QTest::addColumn<QString>("fullname");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");  // empty: no viewer
    QTest::newRow("value") << "$utf" << int(TWatchesView::colValue) << "Grüße €";
    QTest::newRow("value with NUL") << "$nul" << int(TWatchesView::colValue) << "A\u2400B";
    QTest::newRow("name") << "$utf" << int(TWatchesView::colName) << "$utf";
    QTest::newRow("empty cell") << "$utf" << int(TWatchesView::colClassName) << "";
  }
  void doubleClickOpensTheViewer() {
    QFETCH(QString, fullname);
    QFETCH(int, column);
    QFETCH(QString, shown);
    list_->RefreshFromContext(FixtureProperties("context_get.xml"));
    const QTreeWidgetItem* item = list_->FindByFullName(fullname);
    const QModelIndex index = grid_->indexFromItem(item, column);
    const QRect cell = grid_->visualRect(index);
    QVERIFY(cell.isValid());

    QString caption;
    QString text;
    bool readOnly = false;
    QTimer::singleShot(0, this, [&] {
      auto* viewer = qobject_cast<Tfshowmemo*>(QApplication::activeModalWidget());
      if (!viewer) return;
      caption = viewer->windowTitle();
      text = viewer->mmmsg->toPlainText();
      readOnly = viewer->mmmsg->isReadOnly();
      viewer->reject();
    });
    // A widget gets only the double-click event from QTest; a real one is preceded by a click.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    QCOMPARE(text, shown);
    QCOMPARE(caption, shown.isEmpty() ? QString() : QString("Content"));
    QCOMPARE(readOnly, !shown.isEmpty());
  }

  void viewerHoldsTheTextReadOnly() {
    Tfshowmemo viewer;
    viewer.SetContent("Content", "line 1\nline 2");
    QCOMPARE(viewer.windowTitle(), QString("Content"));
    QCOMPARE(viewer.mmmsg->toPlainText(), QString("line 1\nline 2"));
    QVERIFY(viewer.mmmsg->isReadOnly());
    QCOMPARE(viewer.size(), QSize(480, 254));
  }

 private:
  QTreeWidget* grid_ = nullptr;
  TWatchesView* list_ = nullptr;
};

QTEST_MAIN(TestWatchesView)
#include "tst_watches_view.moc"
