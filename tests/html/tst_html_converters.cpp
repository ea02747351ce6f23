/*
 * Tests two converters that wrap HTML lines in JavaScript or PHP statements and unwrap them again,
 * and then the windows built on them. The pure conversions come first, as tables of input and
 * output. A second group runs the generated code in the real interpreters to prove that the
 * escapes mean what the tables claim. The window tests click the buttons and check both panes,
 * undo, and the edit actions, which are shared by the two panes and work on the one pressed last.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "html/html2js_window.h"
#include "html/html2php_window.h"
#include "html/html_converters.h"
#include "html/pane_edit_actions.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The HTML to JavaScript and HTML to PHP conversions and their windows with the shared edit
// actions. The Tools menu entries that open them are tested with the main window.
class TestHtmlConverters : public QObject {
  Q_OBJECT

 private slots:
  void init() { FreshConfigDir(); }

  void htmlToJavaScript_data();
  void htmlToJavaScript();
  void javaScriptToHtml_data();
  void javaScriptToHtml();
  void htmlToPhp_data();
  void htmlToPhp();
  void phpToHtml_data();
  void phpToHtml();
  void roundTripKeepsLinesAndDropsEmptyOnes_data();
  void roundTripKeepsLinesAndDropsEmptyOnes();
  void convertedCodePrintsTheHtml_data();
  void convertedCodePrintsTheHtml();

  void convertingTwiceGivesTheSamePane();
  void convertingBackReplacesTheHtmlPane();
  void phpWindowRefusesAnEmptyVariableName_data();
  void phpWindowRefusesAnEmptyVariableName();
  void phpWindowTakesTheVariableAsTyped();
  void conversionIsOneUndoStep();
  void editActionsFollowThePaneLastPressed();
  void contextMenuOfBothPanes();
};

void TestHtmlConverters::htmlToJavaScript_data() {
  QTest::addColumn<QString>("html");
  QTest::addColumn<QString>("code");
  QTest::newRow("one line") << "<p>Hi</p>"
                            << "document.writeln('<p>Hi</p>');\n";
  QTest::newRow("single quote escaped") << "it's"
                                        << "document.writeln('it\\'s');\n";
  // The input holds a backslash and the letter n, not a line break. The backslash is doubled so
  // that the script prints the same two characters, and the blanks at the start stay.
  QTest::newRow("backslash escaped, double quote not")
      << "  <a href=\"x\">\\n</a>"
      << "document.writeln('  <a href=\"x\">\\\\n</a>');\n";
  // An HTML parser ends a script block at this closing tag even inside a string, so its slash is
  // escaped. Upper and lower case both count and are kept. Other closing tags, such as the </p> of
  // the first row, stay as they are.
  QTest::newRow("end of a script block escaped") << "<Script>x</SCRIPT >"
                                                 << "document.writeln('<Script>x<\\/SCRIPT >');\n";
  // Only the backslash is doubled. The slash after it needs no escape, as it does not belong to a
  // closing script tag.
  QTest::newRow("backslash before slash") << "a\\/b"
                                          << "document.writeln('a\\\\/b');\n";
  // CR LF, LF and CR all end a line. A line without characters gives no statement, but a line with
  // one blank does.
  QTest::newRow("empty lines skipped, blank kept")
      << "a\r\n\r\n \nb\rc\n"
      << "document.writeln('a');\ndocument.writeln(' ');\ndocument.writeln('b');\n"
         "document.writeln('c');\n";
  QTest::newRow("empty text") << ""
                              << "";
  QTest::newRow("non-ASCII") << "Grüße €"
                             << "document.writeln('Grüße €');\n";
}

void TestHtmlConverters::htmlToJavaScript() {
  QFETCH(QString, html);
  QFETCH(QString, code);
  QCOMPARE(TJavaScriptConverter().FromHtml(html), code);
}

void TestHtmlConverters::javaScriptToHtml_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("html");
  QTest::newRow("call") << "document.writeln('<p>Hi</p>');"
                        << "<p>Hi</p>\n";
  // Trimming takes control characters as well as blanks, so the \x01 at the end does not hide the
  // end of the call.
  QTest::newRow("trimmed, controls too") << "\t  document.writeln('x');  \x01"
                                         << "x\n";
  QTest::newRow("escaped quote") << "document.writeln('it\\'s');"
                                 << "it's\n";
  // Three escapes are undone: backslash with a quote, with a slash, and with another backslash.
  // The result is a double quote, a/b, one backslash and c.
  QTest::newRow("escaped double quote, slash and backslash")
      << "document.writeln('\\\"a\\/b\\\\c');"
      << "\"a/b\\c\n";
  // Backslash n is not among the escapes that are undone, so both characters stay and no line
  // break appears.
  QTest::newRow("other escapes are kept") << "document.writeln('a\\nb');"
                                          << "a\\nb\n";
  QTest::newRow("backslash slash comes back as slash") << "document.writeln('a\\/b');"
                                                       << "a/b\n";
  QTest::newRow("call after other text") << "x = 1; document.writeln('y');"
                                         << "x = 1; y\n";
  // The first start of a call and the closing characters at the end are removed. What is left is
  // the inner start, taken as plain text.
  QTest::newRow("only the first call removed") << "document.writeln('document.writeln('');"
                                               << "document.writeln('\n";
  QTest::newRow("no call: trimmed and unescaped") << "  var a = \\'b\\'; "
                                                  << "var a = 'b';\n";
  QTest::newRow("end marker alone is kept") << "');"
                                            << "');\n";
  // Once the start is removed, only the end marker remains. As in the row above, an end marker
  // with nothing before it is kept.
  QTest::newRow("empty call is kept as its end") << "document.writeln('');"
                                                 << "');\n";
  QTest::newRow("blank and empty lines skipped") << "\r\n   \ndocument.writeln('a');\r\n\t\n"
                                                 << "a\n";
}

void TestHtmlConverters::javaScriptToHtml() {
  QFETCH(QString, code);
  QFETCH(QString, html);
  QCOMPARE(TJavaScriptConverter().ToHtml(code), html);
}

void TestHtmlConverters::htmlToPhp_data() {
  QTest::addColumn<QString>("variable");
  QTest::addColumn<QString>("html");
  QTest::addColumn<QString>("code");
  QTest::newRow("one line") << "s"
                            << "<p>Hi</p>"
                            << "$s .= \"<p>Hi</p>\";\n";
  QTest::newRow("double quote escaped") << "html"
                                        << "<a href=\"x\">"
                                        << "$html .= \"<a href=\\\"x\\\">\";\n";
  // A dollar sign would start a variable inside PHP double quotes, so it gets a backslash, also
  // within braces. Single quotes mean nothing there and stay bare.
  QTest::newRow("dollar and backslash escaped, single quote not")
      << "s"
      << "  $x {$y} \\n 'y'"
      << "$s .= \"  \\$x {\\$y} \\\\n 'y'\";\n";
  // The name is used unchecked by the converter: a dollar sign, the blank as the name, then the
  // usual blank before the operator. Refusing an empty name is left to the window.
  QTest::newRow("blank name as typed") << " "
                                       << "a"
                                       << "$  .= \"a\";\n";
  QTest::newRow("empty lines skipped") << "s"
                                       << "a\r\n\r\nb\n"
                                       << "$s .= \"a\";\n$s .= \"b\";\n";
}

void TestHtmlConverters::htmlToPhp() {
  QFETCH(QString, variable);
  QFETCH(QString, html);
  QFETCH(QString, code);
  QCOMPARE(TPhpConverter(variable).FromHtml(html), code);
}

void TestHtmlConverters::phpToHtml_data() {
  QTest::addColumn<QString>("variable");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("html");
  QTest::newRow("statement") << "html"
                             << "$html .= \"<p>\";"
                             << "<p>\n";
  QTest::newRow("trimmed") << "s"
                           << "\t $s .= \"a\"; \r"
                           << "a\n";
  QTest::newRow("escaped double quote") << "s"
                                        << "$s .= \"<a href=\\\"x\\\">\";"
                                        << "<a href=\"x\">\n";
  // The start is recognised only with the given variable. The end does not depend on the name and
  // is removed anyway.
  QTest::newRow("other variable: prefix kept") << "s"
                                               << "$t .= \"a\";"
                                               << "$t .= \"a\n";
  QTest::newRow("no statement: trimmed and unescaped") << "s"
                                                       << "  say \\\"hi\\\"  "
                                                       << "say \"hi\"\n";
  // Undoes the escapes that FromHtml makes for dollar signs and backslashes. The last two
  // characters before the line break are a backslash and an n.
  QTest::newRow("escaped dollar and backslash") << "s"
                                                << "$s .= \"\\$x {\\$y} \\\\n\";"
                                                << "$x {$y} \\n\n";
  QTest::newRow("end marker alone is kept") << "s"
                                            << "\";"
                                            << "\";\n";
  QTest::newRow("blank and empty lines skipped") << "s"
                                                 << "\n  \n$s .= \"b\";\n"
                                                 << "b\n";
}

void TestHtmlConverters::phpToHtml() {
  QFETCH(QString, variable);
  QFETCH(QString, code);
  QFETCH(QString, html);
  QCOMPARE(TPhpConverter(variable).ToHtml(code), html);
}

void TestHtmlConverters::roundTripKeepsLinesAndDropsEmptyOnes_data() {
  QTest::addColumn<bool>("php");
  QTest::newRow("JavaScript") << false;
  QTest::newRow("PHP") << true;
}

void TestHtmlConverters::roundTripKeepsLinesAndDropsEmptyOnes() {
  QFETCH(bool, php);
  // Both converters are used through their common base class, so one test body covers the two
  // languages.
  const std::unique_ptr<THtmlCodeConverter> converter =
      php ? std::unique_ptr<THtmlCodeConverter>(new TPhpConverter(QStringLiteral("s")))
          : std::unique_ptr<THtmlCodeConverter>(new TJavaScriptConverter);
  // Combines the hard cases: both kinds of quotes, dollar signs, a backslash right before a tag,
  // and blanks at the end of a line. Those blanks survive because they stand inside the quotes of
  // the generated code, where trimming does not reach. The empty line and the CR characters are
  // lost.
  const QString html =
      QStringLiteral("<ul>\r\n\r\n  <li>it's \"quoted\" $a {$b} C:\\new\\</li>  \n</ul>\n");
  QCOMPARE(converter->ToHtml(converter->FromHtml(html)),
           QStringLiteral("<ul>\n  <li>it's \"quoted\" $a {$b} C:\\new\\</li>  \n</ul>\n"));
}

namespace {

// What `program` prints on the real interpreter given as `command` (the program goes in on
// standard input); fails the test when the interpreter is missing or complains.
QString Printed(const QString& command, const QStringList& arguments, const QString& program) {
  const QString path = QStandardPaths::findExecutable(command);
  if (path.isEmpty()) {
    // qFail records the failure but does not leave the function, so the empty return has to
    // follow.
    QTest::qFail(qPrintable(command + QStringLiteral(" is not installed")), __FILE__, __LINE__);
    return {};
  }
  QProcess process;
  process.start(path, arguments);
  process.write(program.toUtf8());
  // The interpreter reads its program up to the end of the input, so without closing the channel
  // it would wait until the time limit.
  process.closeWriteChannel();
  // A problem is returned as text in parentheses. It cannot match the expected output, so the
  // comparison fails and shows the reason.
  if (!process.waitForFinished(30000)) return QStringLiteral("(no end)");
  const QByteArray errors = process.readAllStandardError();
  // Any text on the error channel counts as a failure, even when the normal output is right.
  if (!errors.isEmpty()) return QStringLiteral("(errors) ") + QString::fromUtf8(errors);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

// The converted code, run by the real PHP and Node.js, prints the HTML exactly: nothing PHP or
// JavaScript interprets inside the emitted quotes may change it.
void TestHtmlConverters::convertedCodePrintsTheHtml_data() {
  QTest::addColumn<QString>("html");
  QTest::newRow("interpolation") << "<p>Total: $total {$x} ${y} $a[0] $o->p \\n</p>";
  QTest::newRow("backslashes") << "C:\\new\\table \\\\ \\\"x\\' ends in \\";
  QTest::newRow("escape sequences") << "\\x41 \\101 \\u{41} \\e \\t \\$ \\{";
  QTest::newRow("quotes") << "it's \"quoted\" ''";
  QTest::newRow("tags of both languages")
      << "<script>document.write('</script>');</script><?php echo 1; ?>";
  QTest::newRow("lines, blank and empty") << "<ul>\r\n\r\n  <li>a</li>\n \n</ul>\r";
  // The last character is U+2028, a Unicode line separator. The converter does not take it for a
  // line break, so it has to pass through the string literal unchanged.
  QTest::newRow("non-ASCII") << "Grüße € 😀 \u2028";
}

void TestHtmlConverters::convertedCodePrintsTheHtml() {
  QFETCH(QString, html);
  // The expected output is worked out here without the converter. CR LF comes first in the
  // pattern, otherwise it would count as two breaks. Empty lines are dropped as the converter
  // drops them, and lines of blanks stay.
  QStringList lines = html.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  lines.removeAll(QString());

  // The generated statements append to $s, so it has to be set before them. Otherwise PHP would
  // warn about an undefined variable.
  const QString php = QStringLiteral("<?php\n$s = '';\n") +
                      TPhpConverter(QStringLiteral("s")).FromHtml(html) +
                      QStringLiteral("echo $s;\n");
  // The -n option keeps PHP from reading a php.ini, so local settings cannot alter the output. The
  // PHP statements add no line breaks, so the lines come out joined directly.
  QCOMPARE(Printed(QStringLiteral("php"), {QStringLiteral("-n")}, php), lines.join(QString()));

  // Node.js has no document object. This small one prints each text with a line feed, which is why
  // every expected line ends with one.
  const QString javaScript =
      QStringLiteral("const document = { writeln: (t) => process.stdout.write(t + '\\n') };\n") +
      TJavaScriptConverter().FromHtml(html);
  QCOMPARE(Printed(QStringLiteral("node"), {}, javaScript),
           lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

void TestHtmlConverters::convertingTwiceGivesTheSamePane() {
  Tfhtml2js window;
  QCOMPARE(window.windowTitle(), QStringLiteral("HTML to JavaScript Converter"));
  QVERIFY(window.mmhtml->text().isEmpty());
  QVERIFY(window.mmjs->text().isEmpty());
  window.mmhtml->setText(QStringLiteral("<b>it's</b>\n\n<i>x</i>"));
  const QString expected =
      QStringLiteral("document.writeln('<b>it\\'s</b>');\ndocument.writeln('<i>x</i>');\n");
  window.Button1->click();
  QCOMPARE(window.mmjs->text(), expected);
  // The second click must replace the right pane. Appending would double the two statements.
  window.Button1->click();
  QCOMPARE(window.mmjs->text(), expected);
}

void TestHtmlConverters::convertingBackReplacesTheHtmlPane() {
  Tfhtml2php window;
  QCOMPARE(window.windowTitle(), QStringLiteral("HTML to PHP Converter"));
  QCOMPARE(window.edtvar->text(), QStringLiteral("s"));
  window.mmhtml->setText(QStringLiteral("old"));
  window.mmjs->setText(QStringLiteral("$s .= \"<p class=\\\"a\\\">\";\r\n$s .= \"</p>\";"));
  // Button2 converts from right to left. It uses the variable name s that the window starts with,
  // which matches the statements in the pane.
  window.Button2->click();
  QCOMPARE(window.mmhtml->text(), QStringLiteral("<p class=\"a\">\n</p>\n"));
}

void TestHtmlConverters::phpWindowRefusesAnEmptyVariableName_data() {
  QTest::addColumn<bool>("forward");
  QTest::newRow(">>") << true;
  QTest::newRow("<<") << false;
}

void TestHtmlConverters::phpWindowRefusesAnEmptyVariableName() {
  QFETCH(bool, forward);
  TScriptedMessages messages;
  Tfhtml2php window;
  window.edtvar->clear();
  window.mmhtml->setText(QStringLiteral("<p>"));
  window.mmjs->setText(QStringLiteral("$s .= \"x\";"));
  (forward ? window.Button1 : window.Button2)->click();
  // Both directions need the name, so both stop with this message and leave the two panes
  // untouched.
  QCOMPARE(messages.shown, QStringList{"Variable Name is empty!"});
  QCOMPARE(window.mmhtml->text(), QStringLiteral("<p>"));
  QCOMPARE(window.mmjs->text(), QStringLiteral("$s .= \"x\";"));
}

void TestHtmlConverters::phpWindowTakesTheVariableAsTyped() {
  TScriptedMessages messages;
  Tfhtml2php window;
  window.edtvar->setText(QStringLiteral("out"));
  window.mmhtml->setText(QStringLiteral("<p>\"a\"</p>"));
  window.Button1->click();
  QCOMPARE(window.mmjs->text(), QStringLiteral("$out .= \"<p>\\\"a\\\"</p>\";\n"));
  // Only an empty name is refused. Two blanks are accepted and, with the blank before the
  // operator, give three blanks after the dollar sign.
  window.edtvar->setText(QStringLiteral("  "));
  window.Button1->click();
  QCOMPARE(window.mmjs->text(), QStringLiteral("$   .= \"<p>\\\"a\\\"</p>\";\n"));
  QVERIFY(messages.shown.isEmpty());
}

void TestHtmlConverters::conversionIsOneUndoStep() {
  Tfhtml2js window;
  window.mmjs->setText(QStringLiteral("before"));
  window.mmhtml->setText(QStringLiteral("a"));
  window.Button1->click();
  QCOMPARE(window.mmjs->text(), QStringLiteral("document.writeln('a');\n"));
  // One undo has to bring back the old text directly, with no empty pane as a step in between.
  window.mmjs->undo();
  QCOMPARE(window.mmjs->text(), QStringLiteral("before"));
}

namespace {

// Lists the enabled entries in menu order, so the comparisons check the order as well as the
// state.
QStringList enabledActions(const TPaneEditActions* actions) {
  QStringList names;
  for (const QAction* action : actions->menu->actions()) {
    if (!action->isSeparator() && action->isEnabled()) names << action->objectName();
  }
  return names;
}

void pressOn(QsciScintilla* pane) {
  // The viewport gets the click because it is the child widget of a scroll area that receives the
  // mouse events.
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
}

}  // namespace

void TestHtmlConverters::editActionsFollowThePaneLastPressed() {
  // Paste depends on the clipboard, which is shared with the rest of the system. It is emptied so
  // that the first check can expect no enabled action at all.
  QApplication::clipboard()->clear();
  Tfhtml2js window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  TPaneEditActions* actions = window.editActions;
  QCOMPARE(actions->ActivePane(), window.mmhtml);
  QCOMPARE(enabledActions(actions), QStringList());

  window.mmjs->setText(QStringLiteral("right pane"));
  window.mmjs->setSelection(0, 0, 0, 5);
  // Still the left pane: it is empty, so nothing applies.
  QCOMPARE(enabledActions(actions), QStringList());

  pressOn(window.mmjs);
  QCOMPARE(actions->ActivePane(), window.mmjs);
  // The click moved the caret and dropped the earlier selection, so it is made again.
  window.mmjs->setSelection(0, 0, 0, 5);
  QCOMPARE(enabledActions(actions),
           (QStringList{"actCut", "actCopy", "actDelete", "actSelectAll"}));
  actions->actCopy->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("right"));
  actions->actDelete->trigger();
  QCOMPARE(window.mmjs->text(), QStringLiteral(" pane"));
  // Deleting removed the selection, so Cut, Copy and Delete are off again. Undo is on because of
  // the deletion and Paste because of the copy before it.
  QCOMPARE(enabledActions(actions), (QStringList{"actUndo", "actPaste", "actSelectAll"}));

  pressOn(window.mmhtml);
  QCOMPARE(actions->ActivePane(), window.mmhtml);
  // The left pane has its own undo history and no text yet, so only Paste applies, with the word
  // copied from the other pane.
  QCOMPARE(enabledActions(actions), QStringList{"actPaste"});
  actions->actPaste->trigger();
  QCOMPARE(window.mmhtml->text(), QStringLiteral("right"));
  actions->actSelectAll->trigger();
  QCOMPARE(window.mmhtml->selectedText(), QStringLiteral("right"));
  actions->actCut->trigger();
  QVERIFY(window.mmhtml->text().isEmpty());
  actions->actUndo->trigger();
  QCOMPARE(window.mmhtml->text(), QStringLiteral("right"));
  QVERIFY(actions->actRedo->isEnabled());
  actions->actRedo->trigger();
  QVERIFY(window.mmhtml->text().isEmpty());
  // Everything done in the left pane, including undo and redo, must have left the right pane
  // alone.
  QCOMPARE(window.mmjs->text(), QStringLiteral(" pane"));
}

void TestHtmlConverters::contextMenuOfBothPanes() {
  Tfhtml2php window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // There is one menu for both panes, so its entries are checked once here and its opening is
  // checked for each pane below.
  QMenu* menu = window.editActions->menu;
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  QCOMPARE(entries,
           (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
  QCOMPARE(window.editActions->actRedo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  QCOMPARE(window.editActions->actUndo->property("category").toString(), QStringLiteral("Edit"));

  for (QsciScintilla* pane : {window.mmjs, window.mmhtml}) {
    QWidget* viewport = pane->viewport();
    // The press makes the pane active. A press simulated on a widget brings no context menu event
    // with it, so that event is sent separately.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(60, 5));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(60, 5),
                            viewport->mapToGlobal(QPoint(60, 5)));
    QApplication::sendEvent(viewport, &event);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(window.editActions->ActivePane(), pane);
    // The menu has to be hidden before the next pane has its turn, or the visibility check would
    // pass on the menu still open from this one.
    menu->hide();
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(60, 5));
  }
}

QTEST_MAIN(TestHtmlConverters)
#include "tst_html_converters.moc"
