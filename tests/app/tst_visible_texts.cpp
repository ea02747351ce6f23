/*
 * Builds the main window and a range of dialogs one after another, gathers the texts of their
 * widgets and checks each text for listed misspellings and stray blanks. Each table row carries a
 * function that makes a window, not the window itself: Qt Test fills the table before init() runs,
 * and a window has to be created after the fresh configuration is in place. The windows are never
 * shown, since their texts can be read from the child widgets right after construction.
 */
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/main_window.h"
#include "debugger/breakpoint_dialog.h"
#include "editor/goto_dialog.h"
#include "html/html2js_window.h"
#include "html/html2php_window.h"
#include "html/often_text_editor.h"
#include "project/project_dialogs.h"
#include "project/run_settings.h"
#include "running/run_dialog.h"
#include "search/find_dialog.h"
#include "search/search_dialogs.h"
#include "settings/options_dialog.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

using TWindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Every text a user reads in `window`: its title, and the texts, tool tips and status tips of
// its labels, buttons, group boxes, tabs, menus and actions.
QStringList VisibleTexts(QWidget* window) {
  // findChildren() searches the whole tree below the window, so texts on tab pages that are not in
  // front are found as well.
  QStringList texts{window->windowTitle()};
  for (const QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    texts << button->text() << button->toolTip();
  }
  for (const QGroupBox* box : window->findChildren<QGroupBox*>()) texts << box->title();
  for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  }
  for (const QMenu* menu : window->findChildren<QMenu*>()) texts << menu->title();
  for (const QAction* action : window->findChildren<QAction*>()) {
    texts << action->text() << action->toolTip() << action->statusTip();
  }
  // Many widgets have no text or tool tip; their empty strings carry nothing to check.
  texts.removeAll(QString());
  return texts;
}

}  // namespace

// The texts of the main window and of its dialogs read as correct English: none of the
// misspellings the program once had, no doubled blanks, no blanks at either end.
class TestVisibleTexts : public QObject {
  Q_OBJECT

 private slots:
  void init() { FreshConfigDir(); }
  void textsAreWrittenCleanly_data();
  void textsAreWrittenCleanly();
};

void TestVisibleTexts::textsAreWrittenCleanly_data() {
  QTest::addColumn<TWindowMaker>("make");
  // Gives each row its name, which Qt Test prints with a failure, so a bad text can be traced to
  // its window.
  const auto add = [](const char* name, TWindowMaker make) {
    QTest::newRow(name) << std::move(make);
  };
  add("main window", [] { return std::make_unique<Tfmain>(); });
  add("options", [] { return std::make_unique<Tfoptions>(); });
  add("run", [] {
    return std::make_unique<Tfrun>(TRunSettings{}, QStringLiteral("/srv/a.php"),
                                   QStringLiteral("/srv/"), true);
  });
  add("find", [] { return std::make_unique<TfTextFindDialog>(); });
  add("search", [] { return std::make_unique<TTextSearchDialog>(); });
  add("replace", [] { return std::make_unique<TTextReplaceDialog>(); });
  add("confirm replace", [] { return std::make_unique<TConfirmReplaceDialog>(); });
  add("new project", [] { return std::make_unique<Tfprojectwizard>(); });
  add("save project as", [] {
    return std::make_unique<Tfsaveprojectas>(QStringLiteral("shop"), QStringLiteral("/srv/shop"));
  });
  add("about", [] { return std::make_unique<Tfabout>(); });
  add("go to line", [] { return std::make_unique<Tfgoto>(10, 1); });
  add("HTML to JavaScript", [] { return std::make_unique<Tfhtml2js>(); });
  add("HTML to PHP", [] { return std::make_unique<Tfhtml2php>(); });
  add("often texts", [] { return std::make_unique<Tfoftentexteditor>(); });
  add("breakpoint", [] {
    TBreakPoint breakpoint;
    breakpoint.FileName = QStringLiteral("/srv/a.php");
    breakpoint.Line = 3;
    return std::make_unique<TBreakpointDialog>(breakpoint);
  });
  // The same dialog with another kind of breakpoint, one without a file or line, so it is read in
  // this state too.
  add("function breakpoint", [] {
    TBreakPoint breakpoint;
    breakpoint.Kind = TBreakpointKind::Call;
    return std::make_unique<TBreakpointDialog>(breakpoint);
  });
}

void TestVisibleTexts::textsAreWrittenCleanly() {
  QFETCH(TWindowMaker, make);
  // Declared before the window so that it is there while the window is built and is destroyed
  // after it.
  TScriptedMessages messages;
  const std::unique_ptr<QWidget> window = make();
  // The closing \b spares correct words that go on: "is breaking" and "Configuration" pass, "is
  // break" and "Configuratio" do not. Case is ignored, so a phrase listed here is also refused at
  // the start of a sentence.
  static const QRegularExpression misspelt(
      QStringLiteral("dose not|dosen't|cann't|Convertor|occurence|Remeber|Externl|endding|"
                     "is break\\b|settings is|used following|Debuger|Configuratio\\b|manaul|"
                     "coping|at first|Windows Explorer|Internet Explorer|Java Script|Web hosting"),
      QRegularExpression::CaseInsensitiveOption);
  for (const QString& text : VisibleTexts(window.get())) {
    QVERIFY2(!misspelt.match(text).hasMatch(), qPrintable(text));
    // Rich texts and multi-line notes lay out their own blanks, and the caret panel aligns its
    // numbers with them; plain words may not.
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    // Skips only the two checks for blanks; the misspellings above are searched in rich and
    // multi-line texts too.
    if (text.contains(u'<') || text.contains(u'\n') || !text.contains(letter)) continue;
    QVERIFY2(!text.contains(QLatin1String("  ")), qPrintable('"' + text + '"'));
    QVERIFY2(text.trimmed() == text, qPrintable('"' + text + '"'));
  }
}

QTEST_MAIN(TestVisibleTexts)
#include "tst_visible_texts.moc"
