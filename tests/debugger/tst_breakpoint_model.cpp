/*
 * Most tests here are tables of inputs and expected results for functions that turn breakpoints
 * into text, check form fields or check class lists. The others change an engine and read it back.
 * Form fields pass through CheckBreakpointFields, then BreakpointOf, and return through FieldsOf;
 * exception boxes go into the engine with ApplyExceptionBoxes and come back with ExceptionBoxesOf.
 * The table model listens to the engine and is compared as text through Dump. The last test alone
 * starts PHP and skips itself when there is none, so the rest run on any machine.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "debugger/breakpoint_form.h"
#include "debugger/breakpoint_model.h"
#include "debugger/breakpoint_texts.h"
#include "debugger/exception_breakpoints.h"
#include "debugger/ide_debugger.h"
#include "support/breakpoint_records.h"
#include "support/file_bytes.h"
#include "support/php_debug_session.h"

namespace {

// The engine's exception breakpoints as "name" or "name (disabled)", in its order.
QStringList ExceptionNames(const TIDEDebugger& engine) {
  QStringList names;
  for (const TBreakPoint& breakpoint : engine.Breakpoints()) {
    // Other kinds are passed over, so tests can keep line and function breakpoints in the engine
    // without changing the expected names.
    if (breakpoint.Kind != TBreakpointKind::Exception) continue;
    names << breakpoint.Name + (breakpoint.Enabled ? QString() : QStringLiteral(" (disabled)"));
  }
  return names;
}

// Line numbers matter: lib.php is loaded only at line 2, after the break at line 2.
const char kMain[] =
    "<?php\n"                          // 1
    "$before = 1;\n"                   // 2  the break
    "require __DIR__ . '/lib.php';\n"  // 3
    "echo twice(4), \"\\n\";\n";       // 4
// The main script requires this file through __DIR__, so both must be written to the same folder.
const char kLibrary[] =
    "<?php\n"                 // 1
    "function twice($n) {\n"  // 2
    "    return $n * 2;\n"    // 3  not loaded at the first break: unverified
    "}\n";                    // 4

}  // namespace

// These types are used as test columns, and addColumn and QFETCH need their metatypes.
Q_DECLARE_METATYPE(TBreakpointKind)
Q_DECLARE_METATYPE(THitMode)
Q_DECLARE_METATYPE(std::optional<TBreakpointField>)
Q_DECLARE_METATYPE(TExceptionBoxes)

// The Breakpoints pane without its widgets: the texts of breakpoints and breaks, the table over
// a real engine, the rules of the breakpoint dialog and of the exception boxes, and what a
// session against Debian's php with Xdebug makes of the status.
class TestBreakpointModel : public QObject {
  Q_OBJECT

 private slots:
  void placeTexts_data() {
    QTest::addColumn<TBreakpointKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    using K = TBreakpointKind;
    // The short text leaves out the folder and the tooltip gives the full path. For the other
    // kinds the two texts are the same.
    QTest::newRow("line") << K::Line << QString() << "t.php:12"
                          << "/srv/app/t.php, line 12";
    QTest::newRow("call") << K::Call << "strlen"
                          << "strlen() call"
                          << "strlen() call";
    QTest::newRow("method return") << K::Return << "App\\Foo::bar"
                                   << "App\\Foo::bar() return"
                                   << "App\\Foo::bar() return";
    QTest::newRow("exception class") << K::Exception << "RuntimeException"
                                     << "exception RuntimeException"
                                     << "exception RuntimeException";
    // The names of PHP's own error kinds get the prefix "PHP", while a class name as in the row
    // above gets "exception". The name alone decides, since both are of kind Exception.
    QTest::newRow("PHP warning") << K::Exception << "Warning"
                                 << "PHP Warning"
                                 << "PHP Warning";
    QTest::newRow("PHP fatal error") << K::Exception << "Fatal error"
                                     << "PHP Fatal error"
                                     << "PHP Fatal error";
    // The star is the stored name that stands for every PHP error; it is put into words instead of
    // being shown.
    QTest::newRow("every PHP error") << K::Exception << "*"
                                     << "every PHP error"
                                     << "every PHP error";
  }
  void placeTexts() {
    QFETCH(TBreakpointKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    TBreakPoint breakpoint = NamedBreakpoint(kind, name);
    // For a line breakpoint the named record is replaced, since its place is a file and a line and
    // the name column is empty.
    if (kind == TBreakpointKind::Line) breakpoint = LineBreakpoint("/srv/app/t.php", 12);
    QCOMPARE(BreakpointPlaceText(breakpoint), text);
    QCOMPARE(BreakpointPlaceToolTip(breakpoint), toolTip);
  }

  void hitConditionTexts_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("text");
    // The value decides: 0 means no hit condition, whatever operator is stored beside it.
    QTest::newRow("none") << 0 << ">="
                          << "";
    QTest::newRow("at least") << 3 << ">="
                              << ">= 3";
    QTest::newRow("exactly") << 2 << "=="
                             << "== 2";
    // 11, 12 and 13 take "th" in spite of their last digit, and 111 does too because its last two
    // digits are 11, while 101 gives "101st". Only the first entry spells out std::pair; the
    // braces of the others take their type from it.
    for (const auto& [number, ordinal] : {std::pair{1, "1st"},
                                          {2, "2nd"},
                                          {3, "3rd"},
                                          {4, "4th"},
                                          {11, "11th"},
                                          {12, "12th"},
                                          {13, "13th"},
                                          {21, "21st"},
                                          {22, "22nd"},
                                          {101, "101st"},
                                          {111, "111th"}}) {
      QTest::addRow("every %s", ordinal)
          << number << "%" << QStringLiteral("every %1").arg(QLatin1String(ordinal));
    }
  }
  void hitConditionTexts() {
    QFETCH(int, value);
    QFETCH(QString, condition);
    QFETCH(QString, text);
    TBreakPoint breakpoint = LineBreakpoint("/t.php", 1);
    breakpoint.HitValue = value;
    breakpoint.HitCondition = condition;
    QCOMPARE(HitConditionText(breakpoint), text);
  }

  void exceptionBreakTexts_data() {
    QTest::addColumn<QString>("exception");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("exception") << "RuntimeException"
                               << "boom"
                               << "/srv/t.php" << 10
                               << "Stopped at RuntimeException: boom (t.php:10)";
    QTest::newRow("PHP warning") << "Warning"
                                 << "Undefined variable $x"
                                 << "/srv/t.php" << 4
                                 << "Stopped at PHP Warning: Undefined variable $x (t.php:4)";
    // Without a message the colon goes as well, so the text does not end in a dangling separator.
    QTest::newRow("no message") << "App\\Gone"
                                << ""
                                << "/srv/t.php" << 7 << "Stopped at App\\Gone (t.php:7)";
    // An empty file with line -1 stands for an unknown place, and the parentheses are left out
    // altogether.
    QTest::newRow("no place") << "Error"
                              << "eval'd"
                              << "" << -1 << "Stopped at Error: eval'd";
  }
  void exceptionBreakTexts() {
    QFETCH(QString, exception);
    QFETCH(QString, message);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    QCOMPARE(ExceptionBreakText(exception, message, file, line), text);
  }

  void dialogFieldsAreChecked_data() {
    QTest::addColumn<TBreakpointKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<THitMode>("hitMode");
    QTest::addColumn<QString>("hitValue");
    QTest::addColumn<std::optional<TBreakpointField>>("problem");
    using K = TBreakpointKind;
    using H = THitMode;
    // An empty optional means that no problem is expected; the two below name the field that
    // should be reported.
    const std::optional<TBreakpointField> fine;
    const std::optional<TBreakpointField> name = TBreakpointField::Name;
    const std::optional<TBreakpointField> hits = TBreakpointField::HitValue;
    QTest::newRow("line, always") << K::Line << "" << H::Always << "" << fine;
    // The number is not looked at in this mode, so leftover text in a disabled field cannot block
    // the dialog.
    QTest::newRow("always ignores the number") << K::Line << "" << H::Always << "x" << fine;
    QTest::newRow("at least 3") << K::Line << "" << H::AtLeast << "3" << fine;
    QTest::newRow("blanks around the number") << K::Line << "" << H::Exactly << " 2 " << fine;
    QTest::newRow("every 1st") << K::Line << "" << H::Every << "1" << fine;
    // The limit of 1,000,000,000 is itself allowed and fits a 32-bit int; the row with 1000000001
    // is the first value beyond it.
    QTest::newRow("largest number") << K::Line << "" << H::AtLeast << "1000000000" << fine;
    QTest::newRow("no number") << K::Line << "" << H::AtLeast << "" << hits;
    QTest::newRow("a word") << K::Line << "" << H::AtLeast << "three" << hits;
    QTest::newRow("zero") << K::Line << "" << H::Exactly << "0" << hits;
    QTest::newRow("negative") << K::Line << "" << H::Every << "-4" << hits;
    QTest::newRow("fraction") << K::Line << "" << H::AtLeast << "2.5" << hits;
    QTest::newRow("too large") << K::Line << "" << H::AtLeast << "1000000001" << hits;
    QTest::newRow("function") << K::Call << "strlen" << H::Always << "" << fine;
    QTest::newRow("method") << K::Return << "App\\Foo::bar" << H::Always << "" << fine;
    // A fully qualified name may start with a backslash. The check accepts it as typed, and
    // BreakpointOf removes it later.
    QTest::newRow("leading backslash") << K::Call << "\\App\\run" << H::Always << "" << fine;
    // PHP allows non-ASCII letters in identifiers, so the check must not be limited to ASCII.
    QTest::newRow("UTF-8 function") << K::Call << "größe" << H::Always << "" << fine;
    // Blanks are trimmed before the test for emptiness, so a name of nothing but blanks counts as
    // none.
    QTest::newRow("no function") << K::Call << "  " << H::Always << "" << name;
    // The name is wanted without its parentheses; with them it would not match a function.
    QTest::newRow("call in the name") << K::Call << "strlen()" << H::Always << "" << name;
    QTest::newRow("digit first") << K::Return << "1f" << H::Always << "" << name;
    QTest::newRow("method without a class") << K::Call << "::bar" << H::Always << "" << name;
    QTest::newRow("exception class")
        << K::Exception << "RuntimeException" << H::Always << "" << fine;
    // The blank is fine here because this is one of PHP's error names. "Runtime Exception" further
    // down is refused, as a class name cannot contain one.
    QTest::newRow("PHP error") << K::Exception << "Fatal error" << H::Always << "" << fine;
    QTest::newRow("every PHP error") << K::Exception << "*" << H::Always << "" << fine;
    QTest::newRow("no exception") << K::Exception << "" << H::Always << "" << name;
    QTest::newRow("two words") << K::Exception << "Runtime Exception" << H::Always << "" << name;
    // Both fields are wrong here and one problem is returned: the name comes first.
    QTest::newRow("name before hits") << K::Exception << "a-b" << H::AtLeast << "x" << name;
  }
  void dialogFieldsAreChecked() {
    QFETCH(TBreakpointKind, kind);
    QFETCH(QString, name);
    QFETCH(THitMode, hitMode);
    QFETCH(QString, hitValue);
    QFETCH(std::optional<TBreakpointField>, problem);
    TBreakpointFields fields;
    fields.kind = kind;
    fields.name = name;
    fields.hitMode = hitMode;
    fields.hitValue = hitValue;
    const std::optional<TBreakpointFieldProblem> found = CheckBreakpointFields(fields);
    // Reduces the result to its field, so rows need not repeat the wording; the message is only
    // required to be there.
    QCOMPARE(found ? std::optional(found->field) : std::nullopt, problem);
    if (found) QVERIFY(!found->message.isEmpty());
  }

  void dialogFieldsMakeTheBreakpoint_data() {
    QTest::addColumn<TBreakpointKind>("kind");
    QTest::addColumn<THitMode>("hitMode");
    QTest::addColumn<QString>("hitValue");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("condition");
    using H = THitMode;
    // The 7 is dropped and 0 stored. The operator is ">=" just as for "at least", so the value is
    // what tells the two modes apart.
    QTest::newRow("always") << TBreakpointKind::Line << H::Always << "7" << 0 << ">=";
    QTest::newRow("at least") << TBreakpointKind::Line << H::AtLeast << "3" << 3 << ">=";
    QTest::newRow("exactly") << TBreakpointKind::Call << H::Exactly << " 2" << 2 << "==";
    QTest::newRow("every Nth") << TBreakpointKind::Exception << H::Every << "4" << 4 << "%";
  }
  void dialogFieldsMakeTheBreakpoint() {
    QFETCH(TBreakpointKind, kind);
    QFETCH(THitMode, hitMode);
    QFETCH(QString, hitValue);
    QFETCH(int, value);
    QFETCH(QString, condition);
    TBreakPoint place =
        kind == TBreakpointKind::Line ? LineBreakpoint("/t.php", 5) : NamedBreakpoint(kind, "old");
    // Set by hand to show that the serial is carried over: it is how the engine knows which
    // breakpoint an edit belongs to.
    place.Serial = 9;
    // Starting from the fields of the record keeps the kind in step with `place`. The values set
    // next replace the rest, with blanks and a backslash added for the conversion to tidy.
    TBreakpointFields fields = FieldsOf(place);
    fields.name = QStringLiteral(" \\App\\Thing ");
    fields.enabled = false;
    fields.condition = QStringLiteral(" $i > 2 ");
    fields.hitMode = hitMode;
    fields.hitValue = hitValue;
    fields.logMessage = QStringLiteral("i is {$i} ");
    // BreakpointOf is meant for fields that have passed this check, so the test keeps the same
    // order.
    QVERIFY(!CheckBreakpointFields(fields));
    const TBreakPoint made = BreakpointOf(fields, place);
    QCOMPARE(made.Serial, 9);
    QCOMPARE(made.Kind, kind);
    QCOMPARE(made.Enabled, false);
    QCOMPARE(made.HitValue, value);
    QCOMPARE(made.HitCondition, condition);
    QCOMPARE(made.LogMessage, QStringLiteral("i is {$i}"));
    if (kind == TBreakpointKind::Line) {
      // A line breakpoint keeps its place and takes a condition.
      QCOMPARE(made.FileName, QStringLiteral("/t.php"));
      QCOMPARE(made.Line, 5);
      // The name field was filled in, but a line breakpoint is identified by file and line, so it
      // is not stored.
      QCOMPARE(made.Name, QString());
      QCOMPARE(made.Condition, QStringLiteral("$i > 2"));
    } else {
      QCOMPARE(made.Name, QStringLiteral("App\\Thing"));
      // The reverse case: a condition was filled in, but the named kinds do not take one.
      QCOMPARE(made.Condition, QString());
    }
    // And the fields show it again as it is.
    const TBreakpointFields shown = FieldsOf(made);
    // The way back reads the value first: 0 gives Always and an empty number field, otherwise the
    // operator gives the mode. So the 7 of the first row does not come back.
    QCOMPARE(shown.hitMode, value ? hitMode : THitMode::Always);
    QCOMPARE(shown.hitValue, value ? QString::number(value) : QString());
  }

  void tableFollowsTheEngine() {
    TIDEDebugger engine;
    // Created before the breakpoints, so the rows below arrive through the engine's signals and
    // not through an initial load.
    TBreakpointModel model(&engine);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), TBreakpointModel::kColumnCount);
    QCOMPARE(model.headerData(TBreakpointModel::colHitCondition, Qt::Horizontal).toString(),
             QStringLiteral("Hit condition"));
    // The two spies tell the kinds of update apart: a reset when the set of rows changes,
    // dataChanged when just their values do.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    TBreakPoint conditional = LineBreakpoint("/srv/app/b.php", 12);
    conditional.Condition = QStringLiteral("$i > 2");
    // No operator is set here, and the table shows ">= 3": at least is the default of a new
    // record.
    conditional.HitValue = 3;
    const int line = engine.AddBreakpoint(conditional);
    TBreakPoint log = LineBreakpoint("/srv/app/a.php", 4);
    log.LogMessage = QStringLiteral("i is {$i}");
    engine.AddBreakpoint(log);
    TBreakPoint call = NamedBreakpoint(TBreakpointKind::Call, "strlen");
    call.HitValue = 4;
    call.HitCondition = QStringLiteral("%");
    const int function = engine.AddBreakpoint(call);
    engine.AddBreakpoint(NamedBreakpoint(TBreakpointKind::Exception, "Warning"));
    // One reset for each of the four breakpoints added.
    QCOMPARE(resets.size(), 4);
    // After the check mark and place come the condition, the hit condition, the log message, the
    // hit count and the status; the last two stay blank outside a session. b.php comes before
    // a.php, so files are not sorted by name.
    QCOMPARE(model.Dump(), QStringLiteral("[x] b.php:12 | $i > 2 | >= 3 |  |  | \n"
                                          "[x] a.php:4 |  |  | i is {$i} |  | \n"
                                          "[x] strlen() call |  | every 4th |  |  | \n"
                                          "[x] PHP Warning |  |  |  |  | "));
    QCOMPARE(model.data(model.index(0, TBreakpointModel::colPlace), Qt::ToolTipRole).toString(),
             QStringLiteral("/srv/app/b.php, line 12"));
    // Rows can shift, so code that acts on a row should take the serial from this role and not
    // rely on the row number.
    QCOMPARE(model.data(model.index(2, 0), TBreakpointModel::kSerialRole).toInt(), function);
    QCOMPARE(model.RowOf(line), 0);
    // A row out of range gives 0, which is not the serial of a breakpoint, so a caller can test
    // for it; RowOf below answers -1 for a serial that is gone.
    QCOMPARE(model.Serial(9), 0);
    // The check box sits in the place column; the condition column has none and, further down,
    // refuses a check state as well.
    QVERIFY(model.flags(model.index(0, TBreakpointModel::colPlace)) & Qt::ItemIsUserCheckable);
    QVERIFY(
        !(model.flags(model.index(0, TBreakpointModel::colCondition)) & Qt::ItemIsUserCheckable));

    // The check box disables the breakpoint in the engine; the rows stay, their values change.
    QVERIFY(model.setData(model.index(2, TBreakpointModel::colPlace), Qt::Unchecked,
                          Qt::CheckStateRole));
    QVERIFY(!engine.FindBreakpoint(function)->Enabled);
    QCOMPARE(engine.FindBreakpoint(function)->HitValue, 4);  // its other settings stay
    QCOMPARE(model.data(model.index(2, TBreakpointModel::colPlace), Qt::CheckStateRole),
             QVariant(Qt::Unchecked));
    QVERIFY(model.Dump().contains(QStringLiteral("[ ] strlen() call")));
    // Still four: a toggle must not reset the model, because views drop their selection on a
    // reset.
    QCOMPARE(resets.size(), 4);
    QVERIFY(!changes.isEmpty());
    QVERIFY(!model.setData(model.index(2, TBreakpointModel::colCondition), Qt::Checked,
                           Qt::CheckStateRole));

    // A removed breakpoint's row goes.
    engine.RemoveBreakpoint(line);
    // A removal resets the model too, so row numbers and indexes taken before it are no longer
    // valid.
    QCOMPARE(resets.size(), 5);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.RowOf(line), -1);
    engine.ClearAllBreakpoints();
    QCOMPARE(model.rowCount(), 0);
  }

  void exceptionBoxesMakeExceptionBreakpoints_data() {
    QTest::addColumn<TExceptionBoxes>("boxes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("classesShown");
    TExceptionBoxes none;
    QTest::newRow("none") << none << QStringList() << "";
    TExceptionBoxes all;
    // An empty class list with the box checked means every exception. It takes two breakpoints,
    // since Exception and Error are separate roots under PHP's Throwable.
    all.exceptions = true;
    QTest::newRow("every exception") << all << QStringList{"Exception", "Error"} << "";
    TExceptionBoxes listed;
    listed.exceptions = true;
    // Four kinds of untidiness at once: outer blanks, an empty entry, a leading backslash and a
    // repeated class. Two names remain, in the order typed.
    listed.classes = QStringLiteral(" RuntimeException,,\\App\\NotFound , RuntimeException");
    QTest::newRow("listed classes") << listed << QStringList{"RuntimeException", "App\\NotFound"}
                                    << "RuntimeException, App\\NotFound";
    TExceptionBoxes unchecked = listed;
    // The class list counts only while its box is checked, so nothing is made and no classes come
    // back.
    unchecked.exceptions = false;
    QTest::newRow("classes of an unchecked box") << unchecked << QStringList() << "";
    TExceptionBoxes errors;
    errors.errors = true;
    errors.warnings = true;
    errors.notices = true;
    errors.deprecated = true;
    // The names follow a fixed order, from fatal errors down to deprecations, which is the order
    // the breakpoints have in the engine.
    QTest::newRow("PHP errors") << errors
                                << QStringList{"Fatal error", "Warning", "Notice", "Deprecated"}
                                << "";
    TExceptionBoxes both = errors;
    both.notices = false;
    both.exceptions = true;
    // Naming exactly these two classes makes the same breakpoints as an empty list, so the boxes
    // read back show an empty list. The class breakpoints follow those for PHP errors.
    both.classes = QStringLiteral("Exception, Error");
    QTest::newRow("classes and errors")
        << both << QStringList{"Fatal error", "Warning", "Deprecated", "Exception", "Error"} << "";
  }
  void exceptionBoxesMakeExceptionBreakpoints() {
    QFETCH(TExceptionBoxes, boxes);
    QFETCH(QStringList, names);
    QFETCH(QString, classesShown);
    TIDEDebugger engine;
    // Breakpoints of two other kinds are put in first, to show that applying the boxes leaves them
    // alone.
    const int line = engine.AddBreakpoint(LineBreakpoint("/t.php", 3));
    const int call = engine.AddBreakpoint(NamedBreakpoint(TBreakpointKind::Call, "f"));
    ApplyExceptionBoxes(engine, boxes);
    QCOMPARE(ExceptionNames(engine), names);
    // Breakpoints of other kinds are left alone.
    QVERIFY(engine.FindBreakpoint(line) && engine.FindBreakpoint(call));
    // The boxes show what the engine holds, as the user typed it but tidied.
    TExceptionBoxes shown = boxes;
    // The expectation is the input with its class text replaced by the tidied form, or by nothing
    // when the exceptions box is unchecked.
    shown.classes = boxes.exceptions ? classesShown : QString();
    QCOMPARE(ExceptionBoxesOf(engine.Breakpoints()), shown);
    // Applying the same again changes nothing; unchecking everything removes them all.
    ApplyExceptionBoxes(engine, boxes);
    QCOMPARE(ExceptionNames(engine), names);
    // Default-constructed boxes are all unchecked, which is the way to remove the exception
    // breakpoints that are enabled.
    ApplyExceptionBoxes(engine, TExceptionBoxes{});
    QCOMPARE(ExceptionNames(engine), QStringList());
    QCOMPARE(engine.Breakpoints().size(), 2);
  }

  void exceptionBoxesLeaveWhatTheUserDisabled() {
    TIDEDebugger engine;
    TExceptionBoxes boxes;
    boxes.warnings = true;
    boxes.exceptions = true;
    boxes.classes = QStringLiteral("LogicException");
    ApplyExceptionBoxes(engine, boxes);
    // Disabled in the list: its box shows unchecked.
    TBreakPoint warning = engine.Breakpoints().first();
    // PHP errors come before classes, so the first entry is the warning; the steps below depend on
    // that.
    QCOMPARE(warning.Name, QStringLiteral("Warning"));
    warning.Enabled = false;
    warning.HitValue = 2;
    // `warning` is a local copy, so nothing changes in the engine until it is handed back under
    // its serial.
    engine.ChangeBreakpoint(warning.Serial, warning);
    TExceptionBoxes shown = ExceptionBoxesOf(engine.Breakpoints());
    // A box stands for an enabled breakpoint. The disabled one is still in the engine, but it does
    // not count as checked.
    QVERIFY(!shown.warnings);
    QCOMPARE(shown.classes, QStringLiteral("LogicException"));
    // Unchecking the other boxes keeps it; checking its box enables it again with its settings.
    ApplyExceptionBoxes(engine, TExceptionBoxes{});
    // LogicException was enabled and is removed; the disabled warning stays, so the settings the
    // user made on it are not lost.
    QCOMPARE(ExceptionNames(engine), QStringList{"Warning (disabled)"});
    boxes = {};
    boxes.warnings = true;
    ApplyExceptionBoxes(engine, boxes);
    QCOMPARE(ExceptionNames(engine), QStringList{"Warning"});
    // The 2 shows that the existing record was enabled again; a newly made one would have lost it.
    QCOMPARE(engine.Breakpoints().first().HitValue, 2);
  }

  void exceptionClassListsAreChecked_data() {
    QTest::addColumn<QString>("classes");
    QTest::addColumn<bool>("usable");
    // An empty list is valid because it stands for every exception.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one") << "RuntimeException" << true;
    QTest::newRow("namespaced, with blanks") << " \\App\\NotFound ,  TypeError " << true;
    // Entries without a name are passed over, so a stray comma is no error.
    QTest::newRow("empty entries") << ",,Error," << true;
    // A PHP error kind has a box of its own and is refused in the class list, even though it is a
    // single well-formed word.
    QTest::newRow("a PHP error") << "RuntimeException, Warning" << false;
    QTest::newRow("two words") << "Runtime Exception" << false;
    QTest::newRow("a call") << "new Foo()" << false;
  }
  void exceptionClassListsAreChecked() {
    QFETCH(QString, classes);
    QFETCH(bool, usable);
    // The function returns the text of the problem, so an empty string means the list can be used.
    QCOMPARE(ExceptionClassesProblem(classes).isEmpty(), usable);
  }

  // Against the real php with Xdebug: a breakpoint in a file the script has not loaded yet is
  // unverified, one in a loaded file verified, and one with a condition PHP cannot parse shows
  // why. The session's hit counts stay after it ends.
  void statusAndHitsOfASession() {
    QString why;
    const QString php = TDebuggedScript::PhpWithXdebug(&why);
    // Skipping inside the test, not in initTestCase, lets the tests that need no php still run.
    if (php.isEmpty()) QSKIP(qPrintable(why));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString main = folder.filePath(QStringLiteral("main.php"));
    const QString library = folder.filePath(QStringLiteral("lib.php"));
    QVERIFY(WriteBytes(main, kMain));
    QVERIFY(WriteBytes(library, kLibrary));
    TPhpDebugSession session;
    TBreakpointModel model(&session.engine);
    session.engine.AddBreakpoint(LineBreakpoint(library, 3));
    TBreakPoint broken = LineBreakpoint(main, 4);
    // The comparison lacks its right side, so PHP cannot parse it. The breakpoint is on a line
    // that the script has not reached when the problem is reported.
    broken.Condition = QStringLiteral("$before >");
    session.engine.AddBreakpoint(broken);
    QSignalSpy problems(&session.engine, &TIDEDebugger::OnBreakpointProblem);
    QVERIFY(session.RunToBreak(php, main, 2));
    // The problem comes in after the break itself, so it has to be waited for; checking the rows
    // straight away could find the old status.
    QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, kDebuggedPhpWait);
    // The library's first, then the lines of main.php in their order.
    const QStringList rows = model.Dump().split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], QStringLiteral("[x] lib.php:3 |  |  |  | 0 | unverified"));
    QCOMPARE(rows[1], QStringLiteral("[x] main.php:2 |  |  |  | 1 | verified"));
    // In the status column "!" comes before the reason. Only the beginning is compared, because
    // the rest is PHP's own wording.
    QVERIFY2(rows[2].startsWith(QStringLiteral("[x] main.php:4 | $before > |  |  | 0 | !Its "
                                               "condition is no valid PHP")),
             qPrintable(rows[2]));
    // An unverified breakpoint is not a problem, as its file may still be loaded; this role
    // singles out those that cannot work.
    QVERIFY(!model.data(model.index(0, 0), TBreakpointModel::kProblemRole).toBool());
    QVERIFY(model.data(model.index(2, 0), TBreakpointModel::kProblemRole).toBool());

    // On to the library's line: loaded now, and hit.
    session.engine.Run();
    QTRY_VERIFY_WITH_TIMEOUT(session.engine.IsInBreak(), kDebuggedPhpWait);
    QCOMPARE(session.engine.CurrentFile(), library);
    // The hit count and the verified state may arrive after the break, so the row is polled until
    // both are there.
    QTRY_COMPARE(model.Dump().split(QLatin1Char('\n')).at(0),
                 QStringLiteral("[x] lib.php:3 |  |  |  | 1 | verified"));
    session.engine.Run();
    QVERIFY(session.WaitForEnd());
    // The end of the process and the engine's change of state are separate events, so the state is
    // polled before the final row is read.
    QTRY_COMPARE(session.engine.State(), dsStopped);
    // Outside a session nothing is verified; the hits of the last one stay.
    QCOMPARE(model.Dump().split(QLatin1Char('\n')).at(0),
             QStringLiteral("[x] lib.php:3 |  |  |  | 1 | "));
  }
};

// The model and the text functions need no widgets, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBreakpointModel)
#include "tst_breakpoint_model.moc"
