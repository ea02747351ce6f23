/*
 * Drives a TPropertyTree on a real QTreeView and checks the rows through Dump(), row lookup, the
 * model and simulated keys and clicks. Variables come from captured packets or from the small
 * builders below, and refresh() puts them in the tree as a debugger break would. When the tree
 * needs more data, its fetch callbacks merely queue a TRequest in requests_; the test then calls
 * the stored answer itself, which lets it answer late, twice or after the row has gone. init()
 * makes a new grid and tree and empties the queue, so indexes into requests_ count from the start
 * of the current test.
 */
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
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
  // A property_get answer is read by a different response type from a context. For a page of an
  // array the list holds the array itself, with the page in its Children.
  if (QByteArray(root.attribute("command").value()) == "property_get") {
    return TxPropertyGet(root).Properties;
  }
  return TxContextGet(root).Properties;
}

// Goes from the top down, because each name is built on its parent's finished full name: $a gives
// $a[b], which gives $a[b][c]. It edits the entries inside parent.Children, so it must run after
// that list is filled.
void NameChildren(TxProperty& parent) {
  for (TxProperty& child : parent.Children) {
    child.SetFullName(parent.FullName() + '[' + child.Name() + ']');
    NameChildren(child);
  }
}

// A variable with the full names PHP would give its children.
TxProperty Var(const QString& name, const QString& address = {},
               const QList<TxProperty>& children = {}, const QString& parentFullName = {}) {
  TxProperty p;
  p.SetName(name);
  // With the parent $arr["nested"] and the name level2 this gives $arr["nested"][level2]; without
  // a parent the bare name is kept until an enclosing Var() renames it.
  p.SetFullName(parentFullName.isEmpty() ? name : parentFullName + '[' + name + ']');
  p.type = children.isEmpty() ? QStringLiteral("int") : QStringLiteral("array");
  p.SetValue(children.isEmpty() ? QStringLiteral("1") : QString());
  p.address = address;
  p.children = !children.isEmpty();
  p.numchildren = int(children.size());
  p.Children = children;
  // Inner Var() calls run before the outer one, so c is first named c, then b[c], and ends as
  // $a[b][c] once the outermost call renames the whole subtree.
  NameChildren(p);
  return p;
}

// An array whose children Xdebug did not send (cut off by its max_depth).
TxProperty Unloaded(const QString& fullname, int numchildren) {
  TxProperty p;
  p.SetName(fullname);
  p.SetFullName(fullname);
  p.type = QStringLiteral("array");
  // The flag and the count are set while Children stays empty; that mismatch is what makes the
  // tree ask for the children on expanding. The full name doubles as the name, so $a[0] also
  // appears whole in the name column.
  p.children = true;
  p.numchildren = numchildren;
  return p;
}

// $a (address 0xa) holding b (0xb) holding c, then $z.
QList<TxProperty> NestedContext(const QString& addressOfA = QStringLiteral("0xa")) {
  // Five variables in all: $a, b, c, d and $z. The leaves have no address, so one context covers
  // both ways of recognising a row.
  return {Var("$a", addressOfA, {Var("b", "0xb", {Var("c")}), Var("d")}), Var("$z")};
}

// A request the tree made, and the way to answer it.
struct TRequest {
  QString fullname;
  int contextId;
  int page;  // -1: the whole value
  // One of the two answers is set, matching page: children for page 0 and up, value for -1. The
  // other is empty and must not be called.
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
    grid_ = new QTreeView;
    tree_ = new TPropertyTree(grid_, grid_);
    requests_.clear();
    // The two callbacks fetch a page of children and one whole value. Neither answers here; the
    // order of requests_ is the order in which the tree asked.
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
    // Cell rectangles, clicks and key presses in the tests need a window that is laid out and on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(grid_));
  }
  void cleanup() { delete grid_; }

  void columnsHaveTheirTitlesAndWidths() {
    // The same seven columns, in this order, make up the fields of a variable's Dump() line.
    const QStringList titles = {"Name",    "Type",  "Value",    "Class Name",
                                "Address", "Facet", "Full Name"};
    const QList<int> widths = {150, 100, 200, 150, 150, 150, 150};
    QCOMPARE(grid_->model()->columnCount(), 7);
    for (int column = 0; column < 7; ++column) {
      QCOMPARE(grid_->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
      QCOMPARE(grid_->columnWidth(column), widths[column]);
    }
  }

  void firstBreakShowsEveryVariableCollapsed() {
    refresh(FixtureProperties("context_get_nested.xml"));
    // Reading a dump: + is a collapsed row with children, - an expanded one and a blank a row
    // without any; each level indents by two more spaces. Empty fields stay between their bars,
    // and children of a collapsed row are left out.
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
    tree_->SetExpanded(tree_->FindByFullName("$obj"), true);
    // A static member's full name uses :: and an instance member's uses ->. The closing $sum line
    // proves that nothing follows the sixth member, next, in line with Point{6}.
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
    const TPropertyRow* nul = tree_->FindByFullName("$nul");
    QVERIFY(nul);
    // The cell's display data and the row's own text are separate paths; both must give the
    // escaped form.
    QCOMPARE(shownText(nul, TPropertyRow::colValue), QString("\"A\\0B\""));
    QCOMPARE(textOf(nul, TPropertyRow::colValue), QString("\"A\\0B\""));
    QCOMPARE(valueOf("$utf"), QString("\"Grüße €\""));
    QVERIFY(!tree_->FindByFullName("$missing"));
  }

  void nulInAKeyIsShown() {
    refresh(FixtureProperties("context_get_extended_properties.xml"));
    tree_->SetExpanded(tree_->FindByFullName("$arr"), true);
    // One NUL takes three forms: the dump shows the symbol U+2400 in the name, the full name
    // spells it as a backslash and 0, and the row's name text keeps the real character, 7
    // characters in all.
    QVERIFY(tree_->Dump().contains("    nul\u2400key|int|1||||$arr[\"nul\\0key\"]\n"));
    const TPropertyRow* key = tree_->FindByFullName(QString::fromUtf8("$arr[\"nul\\0key\"]"));
    QCOMPARE(textOf(key, TPropertyRow::colName), QString::fromUtf8("nul\0key", 7));
    QCOMPARE(valueOf("$arr[\"Grüße\"]"), QString("\"non-ascii-key\""));
  }

  void lookupFindsCollapsedNestedItems() {
    refresh(NestedContext());
    QCOMPARE(valueOf("$a[b][c]"), QString("1"));
    // All five variables count, though the dump shows two rows: rows for children that came with
    // the variable exist before it is expanded.
    QCOMPARE(tree_->AllRows().size(), 5);
    QCOMPARE(tree_->Dump(), "+ $a|array|array(2)||0xa||$a\n  $z|int|1||||$z\n");
  }

  void collapsingHidesGrandchildrenAndExpandingRestoresThem() {
    refresh(NestedContext());
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    tree_->SetExpanded(tree_->FindByFullName("$a[b]"), true);
    const QString expanded =
        "- $a|array|array(2)||0xa||$a\n"
        "  - b|array|array(1)||0xb||$a[b]\n"
        "      c|int|1||||$a[b][c]\n"
        "    d|int|1||||$a[d]\n"
        "  $z|int|1||||$z\n";
    QCOMPARE(tree_->Dump(), expanded);
    // Collapsing $a must leave the state of $a[b] alone, or expanding $a again would show b
    // closed.
    tree_->SetExpanded(tree_->FindByFullName("$a"), false);
    QCOMPARE(tree_->Dump(), "+ $a|array|array(2)||0xa||$a\n  $z|int|1||||$z\n");
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    QCOMPARE(tree_->Dump(), expanded);
  }

  // A row is recognised by its address if it has one, otherwise by its scope and full name.
  // Expansion carries over when that key is equal before and after the refresh.
  void expansionAcrossRefresh_data() {
    QTest::addColumn<QString>("addressBefore");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("scopeAfter");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("same address") << "0xa"
                                  << "0xa"
                                  << "locals" << true;
    // The name still matches, but 0xa has become 0xf: $a now counts as another value, so it starts
    // collapsed.
    QTest::newRow("address changed") << "0xa"
                                     << "0xf"
                                     << "locals" << false;
    QTest::newRow("no address, same full name") << ""
                                                << ""
                                                << "locals" << true;
    // The key changes kind, from the name to the address, so nothing matches even though the
    // variable looks the same.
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
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    refresh(NestedContext(addressAfter), scopeAfter);
    QCOMPARE(tree_->IsExpanded(tree_->FindByFullName("$a")), expanded);
  }

  void childExpandedUnderCollapsedParentIsKept() {
    refresh(NestedContext());
    // $a is still closed here, so b's state has to be stored without b being visible, and then
    // survive the rebuild.
    tree_->SetExpanded(tree_->FindByFullName("$a[b]"), true);
    refresh(NestedContext());
    QVERIFY(!tree_->IsExpanded(tree_->FindByFullName("$a")));
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    QVERIFY(tree_->Dump().contains("      c|int|1||||$a[b][c]\n"));
  }

  void fixtureExpansionKeptByFullName() {
    // These variables carry no address, so the full name links the rows of the two refreshes.
    const QList<TxProperty> context = FixtureProperties("context_get_nested.xml");
    refresh(context);
    tree_->SetExpanded(tree_->FindByFullName("$obj"), true);
    refresh(context);
    QVERIFY(tree_->IsExpanded(tree_->FindByFullName("$obj")));
    QVERIFY(!tree_->IsExpanded(tree_->FindByFullName("$arr")));
  }

  void collapsedStaysCollapsed() {
    refresh(NestedContext());
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    // Closing must also drop the remembered expansion; otherwise the next refresh would open $a
    // again.
    tree_->SetExpanded(tree_->FindByFullName("$a"), false);
    refresh(NestedContext());
    QCOMPARE(tree_->Dump(), "+ $a|array|array(2)||0xa||$a\n  $z|int|1||||$z\n");
  }

  void variableThatDisappearsIsForgotten() {
    refresh(NestedContext());
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    // One refresh without $a is enough to drop its expansion, so the state does not pile up for
    // variables long gone.
    refresh({Var("$z")});
    QCOMPARE(tree_->Dump(), "  $z|int|1||||$z\n");
    QVERIFY(!tree_->FindByFullName("$a"));
    QVERIFY(!tree_->FindByFullName("$a[b][c]"));
    refresh(NestedContext());
    QVERIFY(!tree_->IsExpanded(tree_->FindByFullName("$a")));
  }

  void emptyContextEmptiesTheGrid() {
    refresh(NestedContext());
    refresh({});
    QCOMPARE(tree_->Dump(), QString());
    QCOMPARE(grid_->model()->rowCount(), 0);
    QVERIFY(tree_->AllRows().isEmpty());
  }

  void moreRowFetchesTheNextPage() {
    refresh(FixtureProperties("context_get_nested.xml"));
    TPropertyRow* arr = tree_->FindByFullName("$arr");
    tree_->SetExpanded(arr, true);
    QVERIFY(requests_.isEmpty());  // the first page came with the variable
    // 32 variables and, at index 32, the row that asks for more. The array has 49 elements, so 17
    // are outstanding.
    QCOMPARE(int(arr->children.size()), 33);
    TPropertyRow* more = arr->children[32].get();
    QVERIFY(more->IsMore());
    QVERIFY(
        tree_->Dump().contains("  + k27|array|array(2)||||$arr[\"k27\"]\n    more\u2026\n  $i|"));

    tree_->SetCurrentRow(more);
    // Return on the more row asks for page 1, the one after the 32 elements already there; pages
    // count from 0.
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].fullname, QString("$arr"));
    QCOMPARE(requests_[0].contextId, 0);
    QCOMPARE(requests_[0].page, 1);
    // Asked once until it is answered.
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requests_.size(), 1);

    const QList<TxProperty> page1 = FixtureProperties("property_get_page1.xml");
    // The packet holds $arr itself, so its Children are the page. The 17 new rows take the place
    // of the more row, giving 32 + 17 = 49, with k28 at index 32 and k44 last. Nothing is left to
    // ask for, so no new more row follows.
    requests_[0].children(page1[0].Children);
    QCOMPARE(int(arr->children.size()), 49);
    QVERIFY(!arr->children[48]->IsMore());
    QCOMPARE(textOf(arr->children[32].get(), TPropertyRow::colName), QString("k28"));
    QVERIFY(tree_->Dump().contains("  + k44|array|array(2)||||$arr[\"k44\"]\n  $i|"));
    QVERIFY(tree_->FindByFullName("$arr[\"k44\"]"));

    // A page delivered twice adds nothing.
    requests_[0].children(page1[0].Children);
    QCOMPARE(int(arr->children.size()), 49);
  }

  void childCutOffByDepthIsFetchedWhenExpanded() {
    refresh(FixtureProperties("context_get_nested.xml"));
    tree_->SetExpanded(tree_->FindByFullName("$arr"), true);
    TPropertyRow* nested = tree_->FindByFullName("$arr[\"nested\"]");
    // array(1) promises one element, but none came with the packet; the row still gets its + in
    // the dump.
    QCOMPARE(int(nested->children.size()), 0);
    QVERIFY(tree_->Dump().contains("  + nested|array|array(1)||||$arr[\"nested\"]\n    utf|"));

    tree_->SetExpanded(nested, true);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].fullname, QString("$arr[\"nested\"]"));
    QCOMPARE(requests_[0].page, 0);
    // The row opens at once and stays empty until the answer comes, so an expanded row without
    // children is a normal state here.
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
    tree_->SetExpanded(tree_->FindByFullName("$big"), true);
    QList<TxProperty> page0;
    for (int i = 0; i < 128; ++i) page0 << Var(QString::number(i), {}, {}, "$big");
    requests_[0].children(page0);
    TPropertyRow* big = tree_->FindByFullName("$big");
    // 128 of 300 elements leave 172 to fetch, so a more row follows at index 128.
    QCOMPARE(int(big->children.size()), 129);
    tree_->SetCurrentRow(big->children[128].get());
    QTest::keyClick(grid_, Qt::Key_Return);
    QCOMPARE(requests_.size(), 2);
    // The page number is 128 / 128 = 1. Dividing by 32, the page length seen in $arr, would give
    // 4, which is past the end of the 300 elements.
    QCOMPARE(requests_[1].page, 1);
  }

  void expandedChildIsFetchedAgainAfterARefresh() {
    refresh({Unloaded("$a", 1)});
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    requests_[0].children({Unloaded("$a[0]", 2)});
    tree_->SetExpanded(tree_->FindByFullName("$a[0]"), true);
    requests_[1].children({Var("x", {}, {}, "$a[0]"), Var("y", {}, {}, "$a[0]")});
    QCOMPARE(tree_->Dump(),
             "- $a|array|array(1)||||$a\n"
             "  - $a[0]|array|array(2)||||$a[0]\n"
             "      x|int|1||||$a[0][x]\n"
             "      y|int|1||||$a[0][y]\n");

    // The next break: each level asks again as it is expanded again, and ends as it was.
    refresh({Unloaded("$a", 1)});
    // Requests 0 and 1 belong to the first round. refresh() restores the expansion of $a and so
    // sends request 2; $a[0] cannot be asked for until that answer has created its row, which then
    // sends request 3.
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
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    refresh({Unloaded("$a", 1)});  // rebuilt while the first answer is on its way
    // Request 0 was made for the row as it stood before the rebuild. Its answer has to end up
    // under the current $a, not in a row kept from before.
    requests_[0].children({Var("0", {}, {}, "$a")});
    QCOMPARE(tree_->FindByFullName("$a")->children.size(), size_t(1));
    refresh({Var("$z")});
    // The rebuilt $a was open and so sent request 1. By now no $a exists, and the answer must be
    // dropped without adding a row.
    requests_[1].children({Var("0", {}, {}, "$a")});  // its row is gone
    QCOMPARE(tree_->Dump(), "  $z|int|1||||$z\n");
  }

  void moreRowIsNotAVariable() {
    refresh(FixtureProperties("context_get_nested.xml"));
    // $arr is incomplete in this packet, so a more row does exist in the tree and AllRows() has to
    // leave it out.
    for (const TPropertyRow* item : tree_->AllRows()) {
      QVERIFY(!item->IsMore());
    }
    // A more row has no full name, so an empty search text must not match it.
    QVERIFY(!tree_->FindByFullName(QString()));
  }

  void changedValuesAreBold() {
    QStringList asked;
    // The callback gets a key and the readable value, and true marks the row as changed. It has to
    // be set before the refresh, because the rows are tested during it.
    tree_->SetChangeTest([&asked](const QString& key, const QString& value) {
      // Drops the part of the key before the first line break, leaving a: with an address or f:
      // with a full name.
      asked << key.section('\n', 1) + '=' + value;
      return value == QLatin1String("array(1)");
    });
    refresh(NestedContext());
    // Parents come before their children, each variable is asked about once, and rows hidden under
    // a collapsed parent are tested too.
    QCOMPARE(asked, (QStringList{"a:0xa=array(2)", "a:0xb=array(1)", "f:$a[b][c]=1", "f:$a[d]=1",
                                 "f:$z=1"}));
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    QVERIFY(tree_->Dump().contains("  + b|array|array(1)||0xb||$a[b] [changed]\n"));
    const TPropertyRow* b = tree_->FindByFullName("$a[b]");
    QVERIFY(fontOf(b, TPropertyRow::colValue).bold());
    QVERIFY(!fontOf(tree_->FindByFullName("$z"), TPropertyRow::colValue).bold());
  }

  void staleValuesAreGreyed() {
    refresh(NestedContext());
    const QColor live = grid_->palette().color(QPalette::Text);
    tree_->SetStale();
    QCOMPARE(tree_->Dump(),
             "+ $a|array|array(2)||0xa||$a [stale]\n"
             "  $z|int|1||||$z [stale]\n");
    // The grey comes from the grid's palette, so the colour from before is kept in live to prove
    // that a refresh restores it.
    QCOMPARE(grid_->palette().color(QPalette::Text), TThemeColours::Current().staleText);
    // Children that arrive afterwards are just as old.
    tree_->SetExpanded(tree_->FindByFullName("$a"), true);
    QVERIFY(tree_->Dump().contains("  + b|array|array(1)||0xb||$a[b] [stale]\n"));
    refresh(NestedContext());
    QVERIFY(!tree_->Dump().contains("[stale]"));
    QCOMPARE(grid_->palette().color(QPalette::Text), live);
  }

  void groupsKeepTheirStateAndHoldVariables() {
    const auto build = [this] {
      tree_->Rebuild([this] {
        // The last argument is the state for a group seen for the first time; the key scope:0
        // links the group to the state it was left in.
        TPropertyRow* locals = tree_->AddGroup("Locals", "scope:0", true);
        tree_->AddProperties(locals, {Var("$z")}, "scope:0", 0);
        TPropertyRow* globals = tree_->AddGroup("Superglobals", "scope:1", false);
        tree_->AddProperties(globals, {Var("$_GET")}, "scope:1", 1);
      });
    };
    build();
    QCOMPARE(tree_->Dump(),
             "- Locals\n"
             "    $z|int|1||||$z\n"
             "+ Superglobals\n");
    // Both groups are set opposite to their defaults, so the second build shows that the stored
    // state wins over the argument.
    tree_->SetExpanded(tree_->Model()->Roots()[0].get(), false);
    tree_->SetExpanded(tree_->Model()->Roots()[1].get(), true);
    build();
    QCOMPARE(tree_->Dump(),
             "+ Locals\n"
             "- Superglobals\n"
             "    $_GET|int|1||||$_GET\n");
    // The context id given to AddProperties() stays on the row.
    QCOMPARE(tree_->FindByFullName("$_GET")->contextId, 1);
  }

  void textRowsAndErrors() {
    // Rows are added here without a Rebuild(), and the null parent puts them at the top level.
    TPropertyRow* first = tree_->AddText(nullptr, "> $a", TPropertyRow::TLook::Plain);
    tree_->AddText(nullptr, "syntax error", TPropertyRow::TLook::Error);
    // The last argument is the position: index 1 puts $a between the input line and the error,
    // both already there. Without it, as for $b, the row goes to the end.
    tree_->AddProperties(nullptr, {Var("$a")}, "console", -1, 1);
    TPropertyRow* bad = tree_->AddProperties(nullptr, {Var("$b")}, "console", -1).first();
    tree_->ShowError(bad, "undefined");
    QVERIFY(tree_->IsSpanned(first));
    QCOMPARE(tree_->Dump(),
             "  > $a\n"
             "  $a|int|1||||$a\n"
             "  syntax error [error]\n"
             "  $b|int|undefined||||$b [error]\n");
  }

  void literalOfAScalarOnly() {
    refresh(FixtureProperties("context_get_nested.xml"));
    // Literal() gives PHP source, with quotes and escapes for a string. An array gives an empty
    // optional, which is not the same as the literal of an empty string.
    QCOMPARE(tree_->FindByFullName("$i")->Literal(), std::optional<QString>("45"));
    QCOMPARE(tree_->FindByFullName("$nul")->Literal(), std::optional<QString>("\"A\\0B\""));
    QCOMPARE(tree_->FindByFullName("$arr")->Literal(), std::nullopt);
  }

  void doubleClickOpensTheViewer_data() {
    QTest::addColumn<QString>("fullname");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");  // empty: no viewer
    // The viewer gets the bare text, without the quotes and escapes of the cell. A NUL, written \0
    // in the cell, appears there as the symbol U+2400.
    QTest::newRow("value") << "$utf" << int(TPropertyRow::colValue) << "Grüße €";
    QTest::newRow("value with NUL") << "$nul" << int(TPropertyRow::colValue) << "A\u2400B";
    QTest::newRow("name") << "$utf" << int(TPropertyRow::colName) << "$utf";
    QTest::newRow("empty cell") << "$utf" << int(TPropertyRow::colClassName) << "";
  }
  void doubleClickOpensTheViewer() {
    QFETCH(QString, fullname);
    QFETCH(int, column);
    QFETCH(QString, shown);
    refresh(FixtureProperties("context_get.xml"));
    const TPropertyRow* item = tree_->FindByFullName(fullname);
    const QModelIndex index = tree_->IndexOf(item, column);
    const QRect cell = grid_->visualRect(index);
    QVERIFY(cell.isValid());

    const TViewerSeen seen = doubleClickAndRead(cell.center());
    QCOMPARE(seen.text, shown);
    // Without a viewer the defaults of TViewerSeen remain: no caption, no text and not read-only.
    QCOMPARE(seen.caption, shown.isEmpty() ? QString() : QString("Content"));
    QCOMPARE(seen.readOnly, !shown.isEmpty());
  }

  void doubleClickHandlerComesFirst() {
    refresh(FixtureProperties("context_get.xml"));
    QList<int> clicked;
    // Returning true means the click is dealt with and keeps the viewer closed; false lets it
    // open. Here the value column is claimed and the name column is not.
    tree_->SetDoubleClickHandler([&clicked](TPropertyRow*, int column) {
      clicked << column;
      return column == TPropertyRow::colValue;
    });
    const TPropertyRow* item = tree_->FindByFullName("$utf");
    const QRect value = grid_->visualRect(tree_->IndexOf(item, TPropertyRow::colValue));
    QCOMPARE(doubleClickAndRead(value.center()).text, QString());
    const QRect name = grid_->visualRect(tree_->IndexOf(item, TPropertyRow::colName));
    QCOMPARE(doubleClickAndRead(name.center()).text, QString("$utf"));
    QCOMPARE(clicked, (QList<int>{TPropertyRow::colValue, TPropertyRow::colName}));
  }

  void cutStringIsFetchedWholeForTheViewerAndTheClipboard() {
    TxProperty cut = Var("$long");
    cut.type = QStringLiteral("string");
    cut.SetValue(QStringLiteral("abc"));
    cut.SetCut(true);
    refresh({cut, Var("$short")});
    QCOMPARE(valueOf("$long"), QString("\"abc\"\u2026"));

    TPropertyRow* item = tree_->FindByFullName("$long");
    tree_->CopyValue(item);
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].page, -1);
    QCOMPARE(requests_[0].fullname, QString("$long"));
    // The clipboard is filled when the answer arrives, with the raw text: no quotes and no
    // ellipsis.
    requests_[0].value(QStringLiteral("abcdef"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("abcdef"));

    tree_->ShowValue(item);
    QCOMPARE(requests_.size(), 2);
    QString text;
    // Set up before the answer is given, because a modal viewer runs its own event loop and can
    // hold up the test until it is closed. The inner timer waits one more turn before looking for
    // the viewer. If none is found, text stays empty and the comparison below fails.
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
    // The window is not shown here, so this is the size the viewer gives itself.
    QCOMPARE(viewer.size(), QSize(480, 254));
  }

 private:
  struct TViewerSeen {
    QString caption;
    QString text;
    bool readOnly = false;
  };

  void refresh(const QList<TxProperty>& properties, const QString& scope = "locals") {
    // The null parent puts the variables at the top level, and 0 is the context id that the
    // requests carry. The scope is part of a row's key, which lets a test pass another one to see
    // that expansion does not cross over.
    tree_->Rebuild([&] { tree_->AddProperties(nullptr, properties, scope, 0); });
  }

  // The text a cell shows, and its font.
  QString shownText(const TPropertyRow* row, int column) const {
    return tree_->IndexOf(row, column).data().toString();
  }
  QFont fontOf(const TPropertyRow* row, int column) const {
    return qvariant_cast<QFont>(tree_->IndexOf(row, column).data(Qt::FontRole));
  }
  static QString textOf(const TPropertyRow* row, int column) { return row->Text(column); }

  QString valueOf(const QString& fullname) const {
    const TPropertyRow* item = tree_->FindByFullName(fullname);
    // An absent row gives an empty string, so a comparison with an expected value fails instead of
    // crashing.
    return item ? textOf(item, TPropertyRow::colValue) : QString();
  }

  TViewerSeen doubleClickAndRead(QPoint point) {
    TViewerSeen seen;
    // Queued before the clicks, because the double click may not return until the modal viewer
    // closes. The timer then fires in the viewer's own event loop, reads the contents and rejects
    // it, which lets the double click return.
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
    // If no viewer opened, the timer can fire here, while seen still exists; its lambda holds a
    // reference to it.
    QCoreApplication::processEvents();
    return seen;
  }

  QTreeView* grid_ = nullptr;
  TPropertyTree* tree_ = nullptr;
  // Grows during a test and is cleared by init(), so an answered request keeps its index and can
  // be answered again.
  QList<TRequest> requests_;
};

QTEST_MAIN(TestPropertyTree)
#include "tst_property_tree.moc"
