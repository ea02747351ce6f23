#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <pugixml.hpp>

#include "debugger/dbgp_responses.h"
#include "debugger/property_tree.h"
#include "debugger/show_memo.h"
#include "support/dbgp_peer.h"
#include "widgets/theme_colours.h"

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

// An array whose children Xdebug did not send (cut off by its max_depth).
TxProperty Unloaded(const QString& fullname, int numchildren) {
  TxProperty p;
  p.name = fullname;
  p.fullname = fullname;
  p.type = QStringLiteral("array");
  p.children = true;
  p.numchildren = numchildren;
  return p;
}

// $a (address 0xa) holding b (0xb) holding c, then $z.
QList<TxProperty> NestedContext(const QString& addressOfA = QStringLiteral("0xa")) {
  return {Var("$a", addressOfA, {Var("b", "0xb", {Var("c")}), Var("d")}), Var("$z")};
}

// A request the tree made, and the way to answer it.
struct TRequest {
  QString fullname;
  int contextId;
  int page;  // -1: the whole value
  TPropertyFetch::TChildrenDone children;
  TPropertyFetch::TValueDone value;
};

}  // namespace

// The rows of variables that the Watches pane, the value popup and the Debug Console share: the
// readable values, paging, children fetched on expanding, expansion kept across refreshes,
// changed and stale values, the value viewer.
class TestPropertyTree : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    grid_ = new QTreeWidget;
    tree_ = new TPropertyTree(grid_, grid_);
    requests_.clear();
    tree_->SetFetch(
        {[this](const QString& fullname, int contextId, int page,
                TPropertyFetch::TChildrenDone done) {
           requests_ << TRequest{fullname, contextId, page, std::move(done), {}};
         },
         [this](const QString& fullname, int contextId, TPropertyFetch::TValueDone done) {
           requests_ << TRequest{fullname, contextId, -1, {}, std::move(done)};
         }});
    grid_->resize(900, 400);
    grid_->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid_));
  }
  void cleanup() { delete grid_; }

  void columnsHaveTheirTitlesAndWidths() {
    const QStringList titles = {"Name",    "Type",  "Value",    "Class Name",
                                "Address", "Facet", "Full Name"};
    const QList<int> widths = {150, 100, 200, 150, 150, 150, 150};
    QCOMPARE(tree_->ColumnCount(), 7);
    QCOMPARE(grid_->columnCount(), 7);
    for (int column = 0; column < 7; ++column) {
      QCOMPARE(grid_->headerItem()->text(column), titles[column]);
      QCOMPARE(grid_->columnWidth(column), widths[column]);
    }
  }

  void firstBreakShowsEveryVariableCollapsed() {
    refresh(FixtureProperties("context_get_nested.xml"));
    QCOMPARE(tree_->Dump(),
             "+ $arr|array|array(49)||||$arr\n"
             "  $i|int|45||||$i\n"
             "  $n|uninitialized|uninitialized||||$n\n"
             "  $nul|string|\"A\\0B\"||||$nul\n"
             "+ $obj|object|Point{6}|Point|||$obj\n"
             "  $sum|uninitialized|uninitialized||||$sum\n"
             "  $tick|uninitialized|uninitialized||||$tick\n"
             "  $utf|string|\"Grüße €\"||||$utf\n");
  }

  void expandedObjectShowsFacetsAndClass() {
    refresh(FixtureProperties("context_get_nested.xml"));
    tree_->FindByFullName("$obj")->setExpanded(true);
    QVERIFY(
        tree_->Dump().contains("- $obj|object|Point{6}|Point|||$obj\n"
                               "    count|int|1|||static public|$obj::count\n"
                               "    x|int|3|||public|$obj->x\n"
                               "    y|float|4.5|||public|$obj->y\n"
                               "    prot|string|\"protected-val\"|||protected|$obj->prot\n"
                               "    secret|string|\"private-val\"|||private|$obj->secret\n"
                               "    next|null|null|||public|$obj->next\n"
                               "  $sum|"));
  }

  void nulAndUtf8ValuesAreShownAndKeptExact() {
    refresh(FixtureProperties("context_get.xml"));
    const QTreeWidgetItem* nul = tree_->FindByFullName("$nul");
    QVERIFY(nul);
    QCOMPARE(nul->text(TPropertyTree::colValue), QString("\"A\\0B\""));
    QCOMPARE(TPropertyTree::Text(nul, TPropertyTree::colValue), QString("\"A\\0B\""));
    QCOMPARE(valueOf("$utf"), QString("\"Grüße €\""));
    QVERIFY(!tree_->FindByFullName("$missing"));
  }

  void nulInAKeyIsShown() {
    refresh(FixtureProperties("context_get_extended_properties.xml"));
    tree_->FindByFullName("$arr")->setExpanded(true);
    QVERIFY(tree_->Dump().contains("    nul\u2400key|int|1||||$arr[\"nul\\0key\"]\n"));
    const QTreeWidgetItem* key = tree_->FindByFullName(QString::fromUtf8("$arr[\"nul\\0key\"]"));
    QCOMPARE(TPropertyTree::Text(key, TPropertyTree::colName), QString::fromUtf8("nul\0key", 7));
    QCOMPARE(valueOf("$arr[\"Grüße\"]"), QString("\"non-ascii-key\""));
  }

  void lookupFindsCollapsedNestedItems() {
    refresh(NestedContext());
    QCOMPARE(valueOf("$a[b][c]"), QString("1"));
    QCOMPARE(tree_->AllItems().size(), 5);
    QCOMPARE(tree_->Dump(), "+ $a|array|array(2)||0xa||$a\n  $z|int|1||||$z\n");
  }

  void collapsingHidesGrandchildrenAndExpandingRestoresThem() {
    refresh(NestedContext());
    tree_->FindByFullName("$a")->setExpanded(true);
    tree_->FindByFullName("$a[b]")->setExpanded(true);
    const QString expanded =
        "- $a|array|array(2)||0xa||$a\n"
        "  - b|array|array(1)||0xb||$a[b]\n"
        "      c|int|1||||$a[b][c]\n"
        "    d|int|1||||$a[d]\n"
        "  $z|int|1||||$z\n";
    QCOMPARE(tree_->Dump(), expanded);
    tree_->FindByFullName("$a")->setExpanded(false);
    QCOMPARE(tree_->Dump(), "+ $a|array|array(2)||0xa||$a\n  $z|int|1||||$z\n");
    tree_->FindByFullName("$a")->setExpanded(true);
    QCOMPARE(tree_->Dump(), expanded);
  }

  void expansionAcrossRefresh_data() {
    QTest::addColumn<QString>("addressBefore");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("scopeAfter");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("same address") << "0xa"
                                  << "0xa"
                                  << "locals" << true;
    QTest::newRow("address changed") << "0xa"
                                     << "0xf"
                                     << "locals" << false;
    QTest::newRow("no address, same full name") << ""
                                                << ""
                                                << "locals" << true;
    QTest::newRow("address appeared") << ""
                                      << "0xa"
                                      << "locals" << false;
    QTest::newRow("same full name in another group") << ""
                                                     << ""
                                                     << "watch" << false;
  }
  void expansionAcrossRefresh() {
    QFETCH(QString, addressBefore);
    QFETCH(QString, addressAfter);
    QFETCH(QString, scopeAfter);
    QFETCH(bool, expanded);
    refresh(NestedContext(addressBefore));
    tree_->FindByFullName("$a")->setExpanded(true);
    refresh(NestedContext(addressAfter), scopeAfter);
    QCOMPARE(tree_->FindByFullName("$a")->isExpanded(), expanded);
  }

  void childExpandedUnderCollapsedParentIsKept() {
    refresh(NestedContext());
    tree_->FindByFullName("$a[b]")->setExpanded(true);
    refresh(NestedContext());
    QVERIFY(!tree_->FindByFullName("$a")->isExpanded());
    tree_->FindByFullName("$a")->setExpanded(true);
    QVERIFY(tree_->Dump().contains("      c|int|1||||$a[b][c]\n"));
  }

  void fixtureExpansionKeptByFullName() {
    const QList<TxProperty> context = FixtureProperties("context_get_nested.xml");
    refresh(context);
    tree_->FindByFullName("$obj")->setExpanded(true);
    refresh(context);
    QVERIFY(tree_->FindByFullName("$obj")->isExpanded());
    QVERIFY(!tree_->FindByFullName("$arr")->isExpanded());
  }

  void collapsedStaysCollapsed() {
    refresh(NestedContext());
    tree_->FindByFullName("$a")->setExpanded(true);
    tree_->FindByFullName("$a")->setExpanded(false);
    refresh(NestedContext());
    QCOMPARE(tree_->Dump(), "+ $a|array|array(2)||0xa||$a\n  $z|int|1||||$z\n");
  }

  void variableThatDisappearsIsForgotten() {
    refresh(NestedContext());
    tree_->FindByFullName("$a")->setExpanded(true);
    refresh({Var("$z")});
    QCOMPARE(tree_->Dump(), "  $z|int|1||||$z\n");
    QVERIFY(!tree_->FindByFullName("$a"));
    QVERIFY(!tree_->FindByFullName("$a[b][c]"));
    refresh(NestedContext());
    QVERIFY(!tree_->FindByFullName("$a")->isExpanded());
  }

  void emptyContextEmptiesTheGrid() {
    refresh(NestedContext());
    refresh({});
    QCOMPARE(tree_->Dump(), QString());
    QCOMPARE(grid_->topLevelItemCount(), 0);
    QVERIFY(tree_->AllItems().isEmpty());
  }

  void moreRowFetchesTheNextPage() {
    refresh(FixtureProperties("context_get_nested.xml"));
    QTreeWidgetItem* arr = tree_->FindByFullName("$arr");
    arr->setExpanded(true);
    QVERIFY(requests_.isEmpty());  // the first page came with the variable
    QCOMPARE(arr->childCount(), 33);
    QTreeWidgetItem* more = arr->child(32);
    QVERIFY(TPropertyTree::IsMoreRow(more));
    QVERIFY(
        tree_->Dump().contains("  + k27|array|array(2)||||$arr[\"k27\"]\n    more\u2026\n  $i|"));

    grid_->setCurrentItem(more);
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].fullname, QString("$arr"));
    QCOMPARE(requests_[0].contextId, 0);
    QCOMPARE(requests_[0].page, 1);
    // Asked once until it is answered.
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requests_.size(), 1);

    const QList<TxProperty> page1 = FixtureProperties("property_get_page1.xml");
    requests_[0].children(page1[0].Children);
    QCOMPARE(arr->childCount(), 49);
    QVERIFY(!TPropertyTree::IsMoreRow(arr->child(48)));
    QCOMPARE(TPropertyTree::Text(arr->child(32), TPropertyTree::colName), QString("k28"));
    QVERIFY(tree_->Dump().contains("  + k44|array|array(2)||||$arr[\"k44\"]\n  $i|"));
    QVERIFY(tree_->FindByFullName("$arr[\"k44\"]"));

    // A page delivered twice adds nothing.
    requests_[0].children(page1[0].Children);
    QCOMPARE(arr->childCount(), 49);
  }

  void childCutOffByDepthIsFetchedWhenExpanded() {
    refresh(FixtureProperties("context_get_nested.xml"));
    tree_->FindByFullName("$arr")->setExpanded(true);
    QTreeWidgetItem* nested = tree_->FindByFullName("$arr[\"nested\"]");
    QCOMPARE(nested->childCount(), 0);
    QVERIFY(tree_->Dump().contains("  + nested|array|array(1)||||$arr[\"nested\"]\n    utf|"));

    nested->setExpanded(true);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].fullname, QString("$arr[\"nested\"]"));
    QCOMPARE(requests_[0].page, 0);
    QVERIFY(tree_->Dump().contains("  - nested|array|array(1)||||$arr[\"nested\"]\n    utf|"));

    TxProperty level2 = Var("level2", {}, {Var("0"), Var("1"), Var("2")}, "$arr[\"nested\"]");
    requests_[0].children({level2});
    QVERIFY(
        tree_->Dump().contains("  - nested|array|array(1)||||$arr[\"nested\"]\n"
                               "    + level2|array|array(3)||||$arr[\"nested\"][level2]\n"
                               "    utf|"));
  }

  void pagesOfAChildAreAsLongAsItsFirstPage() {
    refresh({Unloaded("$big", 300)});
    tree_->FindByFullName("$big")->setExpanded(true);
    QList<TxProperty> page0;
    for (int i = 0; i < 128; ++i) page0 << Var(QString::number(i), {}, {}, "$big");
    requests_[0].children(page0);
    QTreeWidgetItem* big = tree_->FindByFullName("$big");
    QCOMPARE(big->childCount(), 129);
    grid_->setCurrentItem(big->child(128));
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requests_.size(), 2);
    QCOMPARE(requests_[1].page, 1);
  }

  void expandedChildIsFetchedAgainAfterARefresh() {
    refresh({Unloaded("$a", 1)});
    tree_->FindByFullName("$a")->setExpanded(true);
    requests_[0].children({Unloaded("$a[0]", 2)});
    tree_->FindByFullName("$a[0]")->setExpanded(true);
    requests_[1].children({Var("x", {}, {}, "$a[0]"), Var("y", {}, {}, "$a[0]")});
    QCOMPARE(tree_->Dump(),
             "- $a|array|array(1)||||$a\n"
             "  - $a[0]|array|array(2)||||$a[0]\n"
             "      x|int|1||||$a[0][x]\n"
             "      y|int|1||||$a[0][y]\n");

    // The next break: each level asks again as it is expanded again, and ends as it was.
    refresh({Unloaded("$a", 1)});
    QCOMPARE(requests_.size(), 3);
    requests_[2].children({Unloaded("$a[0]", 2)});
    QCOMPARE(requests_.size(), 4);
    QCOMPARE(requests_[3].fullname, QString("$a[0]"));
    requests_[3].children({Var("x", {}, {}, "$a[0]"), Var("y", {}, {}, "$a[0]")});
    QCOMPARE(tree_->Dump(),
             "- $a|array|array(1)||||$a\n"
             "  - $a[0]|array|array(2)||||$a[0]\n"
             "      x|int|1||||$a[0][x]\n"
             "      y|int|1||||$a[0][y]\n");
  }

  void lateAnswerLandsInTheRebuiltRowOrNowhere() {
    refresh({Unloaded("$a", 1)});
    tree_->FindByFullName("$a")->setExpanded(true);
    refresh({Unloaded("$a", 1)});  // rebuilt while the first answer is on its way
    requests_[0].children({Var("0", {}, {}, "$a")});
    QCOMPARE(tree_->FindByFullName("$a")->childCount(), 1);
    refresh({Var("$z")});
    requests_[1].children({Var("0", {}, {}, "$a")});  // its row is gone
    QCOMPARE(tree_->Dump(), "  $z|int|1||||$z\n");
  }

  void moreRowIsNotAVariable() {
    refresh(FixtureProperties("context_get_nested.xml"));
    for (const QTreeWidgetItem* item : tree_->AllItems()) {
      QVERIFY(!TPropertyTree::IsMoreRow(item));
    }
    QVERIFY(!tree_->FindByFullName(QString()));
  }

  void changedValuesAreBold() {
    QStringList asked;
    tree_->SetChangeTest([&asked](const QString& key, const QString& value) {
      asked << key.section('\n', 1) + '=' + value;
      return value == QLatin1String("array(1)");
    });
    refresh(NestedContext());
    QCOMPARE(asked, (QStringList{"a:0xa=array(2)", "a:0xb=array(1)", "f:$a[b][c]=1", "f:$a[d]=1",
                                 "f:$z=1"}));
    tree_->FindByFullName("$a")->setExpanded(true);
    QVERIFY(tree_->Dump().contains("  + b|array|array(1)||0xb||$a[b] [changed]\n"));
    const QTreeWidgetItem* b = tree_->FindByFullName("$a[b]");
    QVERIFY(b->font(TPropertyTree::colValue).bold());
    QVERIFY(!tree_->FindByFullName("$z")->font(TPropertyTree::colValue).bold());
  }

  void staleValuesAreGreyed() {
    refresh(NestedContext());
    const QColor live = grid_->palette().color(QPalette::Text);
    tree_->SetStale();
    QCOMPARE(tree_->Dump(),
             "+ $a|array|array(2)||0xa||$a [stale]\n"
             "  $z|int|1||||$z [stale]\n");
    QCOMPARE(grid_->palette().color(QPalette::Text), TThemeColours::Current().staleText);
    // Children that arrive afterwards are just as old.
    tree_->FindByFullName("$a")->setExpanded(true);
    QVERIFY(tree_->Dump().contains("  + b|array|array(1)||0xb||$a[b] [stale]\n"));
    refresh(NestedContext());
    QVERIFY(!tree_->Dump().contains("[stale]"));
    QCOMPARE(grid_->palette().color(QPalette::Text), live);
  }

  void groupsKeepTheirStateAndHoldVariables() {
    const auto build = [this] {
      tree_->Clear();
      QTreeWidgetItem* locals = tree_->AddGroup("Locals", "scope:0", true);
      tree_->AddProperties(locals, {Var("$z")}, "scope:0", 0);
      QTreeWidgetItem* globals = tree_->AddGroup("Superglobals", "scope:1", false);
      tree_->AddProperties(globals, {Var("$_GET")}, "scope:1", 1);
    };
    build();
    QCOMPARE(tree_->Dump(),
             "- Locals\n"
             "    $z|int|1||||$z\n"
             "+ Superglobals\n");
    grid_->topLevelItem(0)->setExpanded(false);
    grid_->topLevelItem(1)->setExpanded(true);
    build();
    QCOMPARE(tree_->Dump(),
             "+ Locals\n"
             "- Superglobals\n"
             "    $_GET|int|1||||$_GET\n");
    QCOMPARE(TPropertyTree::ContextId(tree_->FindByFullName("$_GET")), 1);
  }

  void textRowsAndErrors() {
    QTreeWidgetItem* first = tree_->AddText(nullptr, "> $a", TPropertyTree::TTextLook::Plain);
    tree_->AddText(nullptr, "syntax error", TPropertyTree::TTextLook::Error);
    tree_->AddProperties(nullptr, {Var("$a")}, "console", -1, 1);
    QTreeWidgetItem* bad = tree_->AddProperties(nullptr, {Var("$b")}, "console", -1).first();
    TPropertyTree::ShowError(bad, "undefined");
    QVERIFY(first->isFirstColumnSpanned());
    QCOMPARE(tree_->Dump(),
             "  > $a\n"
             "  $a|int|1||||$a\n"
             "  syntax error [error]\n"
             "  $b|int|undefined||||$b [error]\n");
  }

  void literalOfAScalarOnly() {
    refresh(FixtureProperties("context_get_nested.xml"));
    QCOMPARE(TPropertyTree::Literal(tree_->FindByFullName("$i")), std::optional<QString>("45"));
    QCOMPARE(TPropertyTree::Literal(tree_->FindByFullName("$nul")),
             std::optional<QString>("\"A\\0B\""));
    QCOMPARE(TPropertyTree::Literal(tree_->FindByFullName("$arr")), std::nullopt);
  }

  void doubleClickOpensTheViewer_data() {
    QTest::addColumn<QString>("fullname");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");  // empty: no viewer
    QTest::newRow("value") << "$utf" << int(TPropertyTree::colValue) << "Grüße €";
    QTest::newRow("value with NUL") << "$nul" << int(TPropertyTree::colValue) << "A\u2400B";
    QTest::newRow("name") << "$utf" << int(TPropertyTree::colName) << "$utf";
    QTest::newRow("empty cell") << "$utf" << int(TPropertyTree::colClassName) << "";
  }
  void doubleClickOpensTheViewer() {
    QFETCH(QString, fullname);
    QFETCH(int, column);
    QFETCH(QString, shown);
    refresh(FixtureProperties("context_get.xml"));
    const QTreeWidgetItem* item = tree_->FindByFullName(fullname);
    const QModelIndex index = grid_->indexFromItem(item, column);
    const QRect cell = grid_->visualRect(index);
    QVERIFY(cell.isValid());

    const TViewerSeen seen = doubleClickAndRead(cell.center());
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.caption, shown.isEmpty() ? QString() : QString("Content"));
    QCOMPARE(seen.readOnly, !shown.isEmpty());
  }

  void doubleClickHandlerComesFirst() {
    refresh(FixtureProperties("context_get.xml"));
    QList<int> clicked;
    tree_->SetDoubleClickHandler([&clicked](QTreeWidgetItem*, int column) {
      clicked << column;
      return column == TPropertyTree::colValue;
    });
    const QTreeWidgetItem* item = tree_->FindByFullName("$utf");
    const QRect value = grid_->visualRect(grid_->indexFromItem(item, TPropertyTree::colValue));
    QCOMPARE(doubleClickAndRead(value.center()).text, QString());
    const QRect name = grid_->visualRect(grid_->indexFromItem(item, TPropertyTree::colName));
    QCOMPARE(doubleClickAndRead(name.center()).text, QString("$utf"));
    QCOMPARE(clicked, (QList<int>{TPropertyTree::colValue, TPropertyTree::colName}));
  }

  void cutStringIsFetchedWholeForTheViewerAndTheClipboard() {
    TxProperty cut = Var("$long");
    cut.type = QStringLiteral("string");
    cut.value = QStringLiteral("abc");
    cut.cut = true;
    refresh({cut, Var("$short")});
    QCOMPARE(valueOf("$long"), QString("\"abc\"\u2026"));

    QTreeWidgetItem* item = tree_->FindByFullName("$long");
    tree_->CopyValue(item);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].page, -1);
    QCOMPARE(requests_[0].fullname, QString("$long"));
    requests_[0].value(QStringLiteral("abcdef"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("abcdef"));

    tree_->ShowValue(item);
    QCOMPARE(requests_.size(), 2);
    QString text;
    QTimer::singleShot(0, this, [&] {
      QTimer::singleShot(0, this, [&] {
        if (auto* viewer = qobject_cast<Tfshowmemo*>(QApplication::activeModalWidget())) {
          text = viewer->mmmsg->toPlainText();
          viewer->reject();
        }
      });
    });
    requests_[1].value(QString::fromUtf8("abc\0def", 7));
    QTRY_COMPARE(text, QString("abc\u2400def"));

    // A value that came whole needs no question.
    tree_->CopyValue(tree_->FindByFullName("$short"));
    QCOMPARE(requests_.size(), 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1"));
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
  struct TViewerSeen {
    QString caption;
    QString text;
    bool readOnly = false;
  };

  void refresh(const QList<TxProperty>& properties, const QString& scope = "locals") {
    tree_->Clear();
    tree_->AddProperties(nullptr, properties, scope, 0);
  }

  QString valueOf(const QString& fullname) const {
    const QTreeWidgetItem* item = tree_->FindByFullName(fullname);
    return item ? TPropertyTree::Text(item, TPropertyTree::colValue) : QString();
  }

  TViewerSeen doubleClickAndRead(QPoint point) {
    TViewerSeen seen;
    QTimer::singleShot(0, this, [&] {
      auto* viewer = qobject_cast<Tfshowmemo*>(QApplication::activeModalWidget());
      if (!viewer) return;
      seen.caption = viewer->windowTitle();
      seen.text = viewer->mmmsg->toPlainText();
      seen.readOnly = viewer->mmmsg->isReadOnly();
      viewer->reject();
    });
    // A widget gets only the double-click event from QTest; a real one is preceded by a click.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
    return seen;
  }

  QTreeWidget* grid_ = nullptr;
  TPropertyTree* tree_ = nullptr;
  QList<TRequest> requests_;
};

QTEST_MAIN(TestPropertyTree)
#include "tst_property_tree.moc"
