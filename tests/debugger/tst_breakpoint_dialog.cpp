/*
 * Simulated key presses and clicks fill in the breakpoint dialog, and the tests then read what
 * arrived in an engine. EditBreakpoint blocks until the dialog closes, so a test first queues its
 * user actions with script.then and then makes the call; the actions run while the dialog is open,
 * and the checks on the engine follow once it has returned. Its result is the breakpoint's serial,
 * or 0 after Cancel. Two tests construct the dialog directly, because they look at its controls
 * and need no engine.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "debugger/breakpoint_dialog.h"
#include "debugger/ide_debugger.h"
#include "support/breakpoint_records.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"

namespace {

const QString kFile = QStringLiteral("/srv/app/shop.php");

// Replaces the text of `edit` as typed; text past ASCII as an input method would put it in.
void Type(QLineEdit* edit, const QString& text) {
  // Selecting first makes the first character replace the old text. An empty text sends nothing,
  // so the old content stays, merely selected: this helper cannot clear a field.
  edit->selectAll();
  for (const QChar character : text) {
    if (character.unicode() < 128) {
      QTest::keyClicks(edit, QString(character));
    } else {
      // insert() works at the caret and replaces a selection, so it mixes with typed keys: for
      // "Grüße", G and r are typed, ü and ß inserted, and e typed after them.
      edit->insert(QString(character));
    }
  }
}

}  // namespace

// The breakpoint dialog, shown offscreen and filled in as a user would; what it makes reaches a
// real engine.
class TestBreakpointDialog : public QObject {
  Q_OBJECT

 private slots:
  void showsALineBreakpoint() {
    TBreakPoint breakpoint = LineBreakpoint(kFile, 12);
    breakpoint.Condition = QStringLiteral("$n > 2");
    breakpoint.HitValue = 4;
    breakpoint.HitCondition = QStringLiteral("%");
    breakpoint.LogMessage = QStringLiteral("n is {$n}");
    breakpoint.Enabled = false;
    TBreakpointDialog dialog(breakpoint);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Breakpoint"));
    QCOMPARE(dialog.lblplace->text(), QStringLiteral("Line 12 of /srv/app/shop.php"));
    // Controls that do not apply to the kind are null pointers, not hidden widgets, so code that
    // uses the dialog must test the pointer first.
    QVERIFY(!dialog.edname);
    QVERIFY(!dialog.cmbkind);
    QVERIFY(!dialog.cbenabled->isChecked());
    QCOMPARE(dialog.edcondition->text(), QStringLiteral("$n > 2"));
    QCOMPARE(dialog.cmbhitcondition->currentText(), QStringLiteral("every Nth hit, N ="));
    QCOMPARE(dialog.edhitvalue->text(), QStringLiteral("4"));
    QCOMPARE(dialog.edlogmessage->text(), QStringLiteral("n is {$n}"));
    QCOMPARE(dialog.lblloghint->text(),
             QStringLiteral("{expression} parts are evaluated; the script does not stop."));
    // Without a hit condition there is no number to give.
    dialog.cmbhitcondition->setCurrentIndex(0);
    // The entry at index 0 stands for no hit condition; the number field follows the combo box at
    // once, without a trip through the event loop.
    QVERIFY(!dialog.edhitvalue->isEnabled());
  }

  void fieldsReachTheEngine() {
    TScriptedMessages messages;
    TIDEDebugger engine;
    TModalScript script;
    script.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      // The new breakpoint starts enabled, so one Space turns it off, which the check on Enabled
      // below relies on.
      QTest::keyClick(dialog->cbenabled, Qt::Key_Space);
      Type(dialog->edcondition, QStringLiteral("$name === \"Grüße\""));
      dialog->cmbhitcondition->setFocus();
      // One Down moves from index 0 to the entry stored as ">=". It has to come before the number
      // is typed, because the number field is disabled at index 0 and a disabled field takes no
      // keys.
      QTest::keyClick(dialog->cmbhitcondition, Qt::Key_Down);  // hit count at least
      Type(dialog->edhitvalue, QStringLiteral("3"));
      Type(dialog->edlogmessage, QStringLiteral("name is {$name}"));
      // This closes the dialog, so it must stay the last action of the step.
      QTest::keyClick(dialog->edlogmessage, Qt::Key_Return);  // OK is the default button
    });
    const int serial =
        EditBreakpoint(engine, LineBreakpoint(kFile, 7), TBreakpointFocus::Condition, nullptr);
    // Shows that the queued step really ran; otherwise a dialog that did not open would surface as
    // a puzzling mismatch further down.
    QVERIFY(script.Done());
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(serial > 0);
    const TBreakPoint* made = engine.FindBreakpoint(serial);
    QVERIFY(made);
    QCOMPARE(made->Kind, TBreakpointKind::Line);
    QCOMPARE(made->Line, 7);
    QCOMPARE(made->FileName, QStringLiteral("/srv/app/shop.php"));
    QVERIFY(!made->Enabled);
    QCOMPARE(made->Condition, QStringLiteral("$name === \"Grüße\""));
    QCOMPARE(made->HitValue, 3);
    QCOMPARE(made->HitCondition, QStringLiteral(">="));
    QCOMPARE(made->LogMessage, QStringLiteral("name is {$name}"));

    // Opened again on it, the changes go to the same breakpoint.
    script.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      dialog->cbenabled->setChecked(true);
      dialog->cmbhitcondition->setCurrentIndex(0);
      dialog->btnok->click();
    });
    // The record passed in carries its serial, and that makes this an edit: the same serial comes
    // back and the list still holds one entry.
    QCOMPARE(EditBreakpoint(engine, *made, TBreakpointFocus::Enabled, nullptr), serial);
    QCOMPARE(engine.Breakpoints().size(), 1);
    QVERIFY(made->Enabled);
    // The number field still held 3, but without a hit condition it is ignored and 0 is stored.
    // The condition was not touched and survives.
    QCOMPARE(made->HitValue, 0);
    QCOMPARE(made->Condition, QStringLiteral("$name === \"Grüße\""));
  }

  void theFieldAskedForHasTheCaret_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("field");
    // The focus travels as an int, which a test column can hold without a metatype declaration;
    // the second column is the object name of the expected control.
    QTest::newRow("enabled") << int(TBreakpointFocus::Enabled) << "cbenabled";
    QTest::newRow("condition") << int(TBreakpointFocus::Condition) << "edcondition";
    QTest::newRow("log message") << int(TBreakpointFocus::LogMessage) << "edlogmessage";
  }
  void theFieldAskedForHasTheCaret() {
    QFETCH(int, focus);
    QFETCH(QString, field);
    TBreakpointDialog dialog(LineBreakpoint(kFile, 3), TBreakpointFocus(focus));
    dialog.show();
    QCOMPARE(FocusedControlIn(&dialog), field);
  }

  void anInvalidHitCountIsRefused_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("none") << "";
    QTest::newRow("a word") << "many";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-2";
  }
  void anInvalidHitCountIsRefused() {
    QFETCH(QString, value);
    TScriptedMessages messages;
    TIDEDebugger engine;
    TModalScript script;
    // Results are carried out of the step in variables, because a failing QVERIFY inside the
    // lambda would return from the lambda alone and the test would go on.
    bool stayedOpen = false;
    QString focusAfterRefusal;
    script.then<TBreakpointDialog>([&](TBreakpointDialog* dialog) {
      // The combo box index is the numeric value of THitMode, so the entries and the enumerators
      // must keep the same order.
      dialog->cmbhitcondition->setCurrentIndex(int(THitMode::Exactly));
      Type(dialog->edhitvalue, value);
      // A refusal leaves the dialog open and EditBreakpoint waiting, so the step must go on to a
      // valid value and a second OK.
      dialog->btnok->click();
      stayedOpen = dialog->isVisible();
      focusAfterRefusal = QApplication::focusWidget()->objectName();
      // Mended, it is taken.
      Type(dialog->edhitvalue, QStringLiteral("2"));
      dialog->btnok->click();
    });
    const int serial =
        EditBreakpoint(engine, LineBreakpoint(kFile, 5), TBreakpointFocus::Enabled, nullptr);
    QVERIFY(stayedOpen);
    // Comparing the whole list also shows that the second OK brought up no further message.
    QCOMPARE(messages.shown, QStringList{QStringLiteral(
                                 "The hit count must be a whole number from 1 to 1,000,000,000.")});
    QCOMPARE(focusAfterRefusal, QStringLiteral("edhitvalue"));
    QCOMPARE(engine.FindBreakpoint(serial)->HitValue, 2);
    QCOMPARE(engine.FindBreakpoint(serial)->HitCondition, QStringLiteral("=="));
  }

  void cancelChangesNothing() {
    TIDEDebugger engine;
    const int serial = engine.AddBreakpoint(LineBreakpoint(kFile, 5));
    TModalScript script;
    script.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      Type(dialog->edcondition, QStringLiteral("$x"));
      dialog->btncancel->click();
    });
    QCOMPARE(
        EditBreakpoint(engine, *engine.FindBreakpoint(serial), TBreakpointFocus::Enabled, nullptr),
        0);
    QCOMPARE(engine.FindBreakpoint(serial)->Condition, QString());
  }

  void aFunctionBreakpointByName() {
    TScriptedMessages messages;
    TIDEDebugger engine;
    TModalScript script;
    QStringList focused;
    QString title;
    // Starts as true so that the later check fails if the step does not run; inside the step it
    // becomes whether the pointer is set.
    bool condition = true;
    script.then<TBreakpointDialog>([&](TBreakpointDialog* dialog) {
      title = dialog->windowTitle();
      condition = dialog->edcondition;
      focused << FocusedControlIn(dialog);
      // Not a name: refused, with the caret back in the name.
      QTest::keyClicks(dialog->edname, QStringLiteral("bar()"));
      dialog->btnok->click();
      focused << QApplication::focusWidget()->objectName();
      // Type() replaces the refused "bar()". The leading backslash is accepted but not stored: the
      // engine ends up with App\Foo::bar.
      Type(dialog->edname, QStringLiteral("\\App\\Foo::bar"));
      dialog->cmbkind->setCurrentIndex(1);  // when it returns
      dialog->btnok->click();
    });
    // An empty name with no serial is how a new function breakpoint is asked for. It is passed as
    // Call, and the combo box then turns it into Return.
    const int serial = EditBreakpoint(engine, NamedBreakpoint(TBreakpointKind::Call, QString()),
                                      TBreakpointFocus::Name, nullptr);
    QCOMPARE(title, QStringLiteral("Function Breakpoint"));
    QVERIFY(!condition);  // only line breakpoints have one
    QCOMPARE(focused, (QStringList{"edname", "edname"}));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().contains(QStringLiteral("\"bar()\" is not the name")));
    const TBreakPoint* made = engine.FindBreakpoint(serial);
    QCOMPARE(made->Kind, TBreakpointKind::Return);
    QCOMPARE(made->Name, QStringLiteral("App\\Foo::bar"));

    // Another name is another breakpoint: the old one goes.
    int kindShown = -1;
    script.then<TBreakpointDialog>([&kindShown](TBreakpointDialog* dialog) {
      kindShown = dialog->cmbkind->currentIndex();
      Type(dialog->edname, QStringLiteral("strlen"));
      dialog->cmbkind->setCurrentIndex(0);
      dialog->btnok->click();
    });
    // The record behind `made` is removed during this call, so the checks after it look
    // breakpoints up by serial and leave the pointer alone.
    const int renamed = EditBreakpoint(engine, *made, TBreakpointFocus::Enabled, nullptr);
    QCOMPARE(kindShown, 1);  // when it returns
    QVERIFY(renamed != serial);
    QVERIFY(!engine.FindBreakpoint(serial));
    QCOMPARE(engine.Breakpoints().size(), 1);
    QCOMPARE(engine.FindBreakpoint(renamed)->Kind, TBreakpointKind::Call);
    QCOMPARE(engine.FindBreakpoint(renamed)->Name, QStringLiteral("strlen"));
  }

  void anExceptionBreakpointByName() {
    TScriptedMessages messages;
    TIDEDebugger engine;
    TModalScript script;
    QString title;
    bool kind = true;
    script.then<TBreakpointDialog>([&](TBreakpointDialog* dialog) {
      title = dialog->windowTitle();
      kind = dialog->cmbkind;
      QTest::keyClicks(dialog->edname, QStringLiteral("Fatal error"));
      dialog->btnok->click();
    });
    TBreakPoint exception;
    exception.Kind = TBreakpointKind::Exception;
    const int serial = EditBreakpoint(engine, exception, TBreakpointFocus::Name, nullptr);
    QCOMPARE(title, QStringLiteral("Exception Breakpoint"));
    QVERIFY(!kind);  // call or return is for functions
    // "Fatal error" passes in spite of its blank because it names a kind of PHP error, not a
    // class.
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(engine.FindBreakpoint(serial)->Name, QStringLiteral("Fatal error"));
  }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBreakpointDialog)
#include "tst_breakpoint_dialog.moc"
