/*
 * Checks how the text under a resting mouse becomes an expression for the debugger to evaluate.
 * AccessPathAt finds the variable, property or element path at a character, IsSideEffectFree
 * decides whether an expression may be evaluated without changing the program, and HoverExpression
 * chooses between the path and the selected text. Each is a plain function of its arguments, so
 * the tests are tables of PHP snippets and expected results, where an empty string means there is
 * nothing to ask for.
 */
#include <QtTest>

#include "debugger/hover_expression.h"

namespace {

// The mouse marker in the table's lines: the character after it is the one under the mouse.
constexpr char16_t kMouse = u'\u00a6';

}  // namespace

// What a mouse resting in the editor at a break asks the debugger for.
class TestHoverExpression : public QObject {
  Q_OBJECT

 private slots:
  // The path runs from its start up to the part under the mouse and no further. In "echo $to¦tal;"
  // the marker is at index 8, so once it is removed the mouse is on the "t" at index 8 and the
  // whole name is expected.
  void accessPathAt_data() {
    QTest::addColumn<QString>("line");  // with the mouse marker
    QTest::addColumn<QString>("path");
    QTest::newRow("plain variable") << "echo $to¦tal;"
                                    << "$total";
    QTest::newRow("on the dollar") << "echo ¦$total;"
                                   << "$total";
    QTest::newRow("last character") << "echo $tota¦l;"
                                    << "$total";
    // The character under the mouse is the semicolon, so touching the end of a name is not enough.
    QTest::newRow("after the variable") << "echo $total¦;"
                                        << "";
    QTest::newRow("property") << "$x = $order->na¦me;"
                              << "$order->name";
    // The arrow counts as part of the property that follows it, not of the object before it.
    QTest::newRow("on the arrow") << "$x = $order-¦>name;"
                                  << "$order->name";
    QTest::newRow("object of a property") << "$or¦der->name = 1;"
                                          << "$order";
    QTest::newRow("nearest variable") << "$a = $¦b;"
                                      << "$b";
    QTest::newRow("single-quoted key") << "$a['¦k'] = 1;"
                                       << "$a['k']";
    QTest::newRow("variable of a key") << "$¦a['k'] = 1;"
                                       << "$a";
    QTest::newRow("double-quoted key then index") << "f($a[\"k\"][¦0]);"
                                                  << "$a[\"k\"][0]";
    // The bracket under the mouse closes the first key, so the path keeps that key and drops the
    // [0] after it.
    QTest::newRow("closing bracket") << "f($a[\"k\"¦][0]);"
                                     << "$a[\"k\"]";
    QTest::newRow("this and a property") << "return $this->¦x;"
                                         << "$this->x";
    QTest::newRow("property and index") << "$this->items[2¦];"
                                        << "$this->items[2]";
    QTest::newRow("this alone") << "$th¦is->items[2];"
                                << "$this";
    QTest::newRow("superglobal") << "$q = $_GET['¦q'];"
                                 << "$_GET['q']";
    QTest::newRow("static property") << "echo Foo::$b¦ar;"
                                     << "Foo::$bar";
    QTest::newRow("static property on the colons") << "echo Foo:¦:$bar;"
                                                   << "Foo::$bar";
    // A class name has no value of its own; only from the colons onwards is there a static
    // property to show.
    QTest::newRow("class name alone") << "echo F¦oo::$bar;"
                                      << "";
    QTest::newRow("namespaced class") << "echo \\App\\Foo::$b¦ar;"
                                      << "\\App\\Foo::$bar";
    QTest::newRow("self") << "return self::$cou¦nt;"
                          << "self::$count";
    QTest::newRow("static of a variable") << "$obj::$cou¦nt;"
                                          << "$obj::$count";
    // Evaluating this would need the call, so no path is given, while the object in the next row
    // still has one.
    QTest::newRow("method call ends the path") << "$order->to¦tal();"
                                               << "";
    QTest::newRow("object of a method call") << "$ord¦er->total();"
                                             << "$order";
    QTest::newRow("method call after a space") << "$order->total ¦ ();"
                                               << "";
    // The inner variable is a path by itself, although it cannot serve as an index within one.
    QTest::newRow("variable index is not a path") << "$a[$¦i];"
                                                  << "$i";
    QTest::newRow("variable index ends the path") << "$a[$i]¦;"
                                                  << "";
    // The mouse is on the escaped quote inside the key; no path is offered there.
    QTest::newRow("key with a backslash") << "$a['a\\¦'b'];"
                                          << "";
    QTest::newRow("interpolating key") << "$a[\"k$¦x\"];"
                                       << "$x";
    QTest::newRow("negative index") << "$a[-¦1];"
                                    << "";
    QTest::newRow("non-ASCII name") << "$s = 'äöü'; $grü¦ße;"
                                    << "$grüße";
    // Text inside quotes is searched like any other, because PHP interpolates variables there.
    QTest::newRow("variable in a string") << "echo \"Hello $na¦me!\";"
                                          << "$name";
    QTest::newRow("function name") << "strl¦en($a);"
                                   << "";
    QTest::newRow("constant") << "echo PHP_EO¦L;"
                              << "";
    QTest::newRow("a name without $ is no path") << "na¦me->x;"
                                                 << "";
    // Only the inner variable is taken, without the first dollar.
    QTest::newRow("variable variable") << "$$na¦me;"
                                       << "$name";
    // With the marker removed the line has length 0 and the index is 0, already past the last
    // character.
    QTest::newRow("empty line") << "¦"
                                << "";
  }
  void accessPathAt() {
    QFETCH(QString, line);
    const int index = int(line.indexOf(QChar(kMouse)));
    // A row that lacks the marker fails here instead of passing index -1 on.
    QVERIFY(index >= 0);
    line.remove(index, 1);
    QTEST(AccessPathAt(line, index), "path");
  }

  // Indexes the marker cannot express: -1, and 40 on a line of two characters. Both must give an
  // empty string.
  void outsideTheLine_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("before") << -1;
    QTest::newRow("past the end") << 40;
  }
  void outsideTheLine() {
    QFETCH(int, index);
    QCOMPARE(AccessPathAt(QStringLiteral("$a"), index), QString());
  }

  void sideEffectFree_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("free");
    QTest::newRow("access path") << "$this->items[2]" << true;
    QTest::newRow("arithmetic") << "$a + $b * 2" << true;
    // These operators contain "=" without assigning, so looking for that character alone would
    // reject them.
    QTest::newRow("comparisons") << "$a == 1 && $b === 2 || $c != 3 || $d !== 4" << true;
    QTest::newRow("ordering") << "$a <= 1 && $b >= 2 && ($a <=> $b)" << true;
    QTest::newRow("array literal with keys") << "['k' => $v, 2 => 3]" << true;
    QTest::newRow("cast") << "(int)$a" << true;
    // Language constructs that look like calls, a name followed by a parenthesis, but run no user
    // function by themselves.
    QTest::newRow("isset and empty") << "isset($a['k']) && !empty($b)" << true;
    QTest::newRow("array()") << "array(1, 2)" << true;
    QTest::newRow("ternary and null coalescing") << "$a ? $b : ($c ?? 'x')" << true;
    // The quoted text holds an assignment, an increment and a call, all of which are mere
    // characters here.
    QTest::newRow("operators inside a string") << "$a . '=(x)++' . \"a = b()\"" << true;
    // If the escaped quote ended the string, the rest would read as "s = x", an assignment.
    QTest::newRow("escaped quote inside a string") << "'it\\'s = x' . $a" << true;
    QTest::newRow("assignment") << "$a = 1" << false;
    QTest::newRow("assignment without spaces") << "$a['k']=1" << false;
    QTest::newRow("compound assignment") << "$a .= 'x'" << false;
    QTest::newRow("null coalescing assignment") << "$a ?\?= 1" << false;
    // Ends in "<=" like the comparison accepted above, yet it assigns.
    QTest::newRow("shift assignment") << "$a <<= 1" << false;
    QTest::newRow("increment") << "$i++" << false;
    QTest::newRow("decrement") << "--$i" << false;
    QTest::newRow("function call") << "strlen($a)" << false;
    QTest::newRow("call with a space") << "count ($a)" << false;
    QTest::newRow("method call") << "$order->total()" << false;
    QTest::newRow("static call") << "Foo::make()" << false;
    QTest::newRow("variable call") << "$f(1)" << false;
    // A parenthesis after a closing bracket is a call, unlike the ones that group or cast.
    QTest::newRow("call of a call's result") << "$a['f'](1)" << false;
    // Constructs an object, and so may run a constructor, even without parentheses.
    QTest::newRow("new") << "new Foo" << false;
    QTest::newRow("print") << "print $a" << false;
    QTest::newRow("exit") << "exit" << false;
    QTest::newRow("include") << "include 'x.php'" << false;
    QTest::newRow("shell command") << "`ls`" << false;
    // PHP runs the call while building the string, so double-quoted text cannot simply be skipped
    // as the operators row might suggest.
    QTest::newRow("call inside a double-quoted string") << "\"{$a->f()}\"" << false;
    QTest::newRow("dollar-brace in a double-quoted string") << "\"${a}\"" << false;
    QTest::newRow("heredoc") << "<<<EOT\nx\nEOT" << false;
    // Blank text is refused too, as there is nothing to evaluate.
    QTest::newRow("empty") << "  " << false;
  }
  void sideEffectFree() {
    QFETCH(QString, expression);
    QTEST(IsSideEffectFree(expression), "free");
  }

  void hoverExpression_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("expression");
    QTest::newRow("no selection: the access path")
        << "$x = $a['k'] + $b;" << 9 << "" << false << "$a['k']";
    // Index 16 is the "b" of "$b"; with the mouse outside it, the selection is ignored and the
    // path there is used.
    QTest::newRow("mouse outside the selection")
        << "$x = $a['k'] + $b;" << 16 << "$a['k'] + $b" << false << "$b";
    // Index 13 is the plus sign, where no path exists, so the result comes from the selection,
    // with its outer spaces trimmed.
    QTest::newRow("mouse inside the selection")
        << "$x = $a['k'] + $b;" << 13 << " $a['k'] + $b " << true << "$a['k'] + $b";
    QTest::newRow("selection with a call") << "$x = count($a);" << 7 << "count($a)" << true << "";
    // The mouse is on "$x", a valid path, yet nothing is expected: a refused selection does not
    // fall back to the path under the mouse.
    QTest::newRow("selection with an assignment") << "$x = 1;" << 1 << "$x = 1" << true << "";
  }
  void hoverExpression() {
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, selection);
    QFETCH(bool, inside);
    QTEST(HoverExpression(line, index, selection, inside), "expression");
  }
};

// No widgets are involved, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestHoverExpression)
#include "tst_hover_expression.moc"
