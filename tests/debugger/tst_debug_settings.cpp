#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/main_window.h"
#include "base/config_dir.h"
#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "debugger/path_mapping_keeper.h"
#include "project/path_mapping_dialog.h"
#include "project/project_commands.h"
#include "project/project_settings.h"
#include "settings/app_settings.h"
#include "support/debugged_script.h"
#include "support/file_bytes.h"
#include "support/modal_script.h"
#include "support/project_files.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// Generous: php with Xdebug starts slowly on a loaded machine; a wait ends as soon as it holds.
constexpr int kWait = 30000;

const char kScript[] =
    "<?php\n"
    "$list = range(1, 300);\n"
    "$text = str_repeat('abcde', 1000);\n"
    "$nested = ['a' => ['b' => ['c' => 1]]];\n"
    "$stop = 1;\n";  // 5: the breakpoint

// The expressions the project file `path` holds; "<unreadable: why>" when it cannot be read.
QStringList StoredIn(const QString& path) {
  TProjectSettings project;
  QString error;
  QStringList expressions;
  if (!project.Open(path, error) || !project.ReadWatchExpressions(expressions, &error)) {
    return {QStringLiteral("<unreadable: %1>").arg(error)};
  }
  return expressions;
}

const TxProperty* Find(const QList<TxProperty>& properties, const QString& name) {
  const auto found = std::find_if(properties.begin(), properties.end(),
                                  [&name](const TxProperty& p) { return p.Name() == name; });
  return found == properties.end() ? nullptr : &*found;
}

}  // namespace

// What the debugger keeps between sessions, in the real main window: the watch expressions in
// the project file of the project in use, and the options' limits, which Debian's php with
// Xdebug then applies.
class TestDebugSettings : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void watchExpressionsStayWithTheirProject();
  void anOlderDefaultProjectIsUpgradedAtStart();
  void pathMappingsStayWithTheirProject();
  void eachSessionGetsTheLimitsOfTheOptions();

 private:
  // Runs the script under the window's debug server to its breakpoint; false when it did not
  // get there.
  bool breakInScript(Tfmain& window);
  void stopScript(Tfmain& window);

  QString configDir_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  QString php_;
  std::unique_ptr<TDebuggedScript> script_;
};

void TestDebugSettings::init() {
  configDir_ = FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_ = std::make_unique<TScriptedMessages>();
}

void TestDebugSettings::cleanup() {
  script_.reset();
  messages_.reset();
  dir_.reset();
  appSettings = TAppSettings();
}

void TestDebugSettings::watchExpressionsStayWithTheirProject() {
  const QString defaultFile = configDir_ + QStringLiteral("Default.prj");
  const QString shopFile = dir_->filePath(QStringLiteral("shop.prj"));
  const QStringList outside{QStringLiteral("$a['k']"), QStringLiteral("strlen(\"é\")\n+ 1"),
                            QStringLiteral("$b")};
  {
    Tfmain window;
    TBreakInspector* inspector = window.Inspector();
    QCOMPARE(inspector->WatchExpressions(), QStringList());
    // Outside any project they go to the default project, at once.
    for (const QString& expression : outside) inspector->AddWatchExpression(expression);
    QCOMPARE(StoredIn(defaultFile), outside);

    // A project has its own.
    QVERIFY(window.ProjectCommands()->OpenProject(shopFile));
    QCOMPARE(inspector->WatchExpressions(), QStringList());
    inspector->AddWatchExpression(QStringLiteral("$cart"));
    inspector->AddWatchExpression(QStringLiteral("count($cart->items)"));
    inspector->EditWatchExpression(0, QStringLiteral("$cart->total"));
    inspector->RemoveWatchExpression(1);
    QCOMPARE(StoredIn(shopFile), QStringList{QStringLiteral("$cart->total")});
    QCOMPARE(StoredIn(defaultFile), outside);

    // Closed, the default project's come back; opened again, the project's.
    window.ProjectCommands()->CloseProject();
    QCOMPARE(inspector->WatchExpressions(), outside);
    QVERIFY(window.ProjectCommands()->OpenProject(shopFile));
    QCOMPARE(inspector->WatchExpressions(), QStringList{QStringLiteral("$cart->total")});
  }
  QCOMPARE(StoredIn(defaultFile), outside);
  QCOMPARE(StoredIn(shopFile), QStringList{QStringLiteral("$cart->total")});
  // The next start begins with the default project's.
  Tfmain window;
  QCOMPARE(window.Inspector()->WatchExpressions(), outside);
  QCOMPARE(window.controls().mmmsg->toPlainText(), QString());
}

void TestDebugSettings::anOlderDefaultProjectIsUpgradedAtStart() {
  const QString defaultFile = configDir_ + QStringLiteral("Default.prj");
  QVERIFY(WriteProjectFile(QStringLiteral("old"), defaultFile));
  Tfmain window;
  QCOMPARE(window.controls().mmmsg->toPlainText(), QString());
  QCOMPARE(messages_->shown, QStringList());
  window.Inspector()->AddWatchExpression(QStringLiteral("$x"));
  QCOMPARE(StoredIn(defaultFile), QStringList{QStringLiteral("$x")});
  // In place: the run configuration it held is still there, and nothing was moved aside.
  TProjectSettings project;
  QString error;
  QVERIFY2(project.OpenAsDefault(configDir_, error), qPrintable(error));
  TRunSettings stored;
  QCOMPARE(project.GetRunSettings(QStringLiteral("/admin/index.php"), stored), 1);
  QCOMPARE(QDir(configDir_).entryList({QStringLiteral("Default.prj*")}, QDir::Files),
           QStringList{QStringLiteral("Default.prj")});
}

void TestDebugSettings::pathMappingsStayWithTheirProject() {
  const QString defaultFile = configDir_ + QStringLiteral("Default.prj");
  const QString shopFile = dir_->filePath(QStringLiteral("shop.prj"));
  const auto mapped = [](const Tfmain& window) {
    return window.Debugger()->PathMapping().ToLocal(QStringLiteral("/srv/app/x.php"));
  };
  const auto storedIn = [](const QString& path) {
    TProjectSettings project;
    QString error;
    QList<TFolderMapping> mappings;
    if (!project.Open(path, error) || !project.ReadPathMappings(mappings, &error)) {
      mappings.append({QStringLiteral("<unreadable>"), error});
    }
    return mappings;
  };
  const QList<TFolderMapping> outside{{QStringLiteral("/srv/app"), QStringLiteral("/home/ada")}};
  {
    Tfmain window;
    QAction* command = window.action(QStringLiteral("actProjectPathMappings"));
    QTRY_VERIFY(command->isEnabled());  // the default project's file holds them outside projects
    QCOMPARE(mapped(window), QStringLiteral("/srv/app/x.php"));
    // Edited in the dialog: stored at once, and the engine maps with them.
    TModalScript script;
    script.then<Tfpathmappings>([](Tfpathmappings* dialog) {
      dialog->btnadd->click();
      dialog->sgmappings->item(0, 0)->setText(QStringLiteral("/srv/app"));
      dialog->sgmappings->item(0, 1)->setText(QStringLiteral("/home/ada"));
      dialog->btnok->click();
    });
    command->trigger();
    QVERIFY(script.Done());
    QCOMPARE(storedIn(defaultFile), outside);
    QCOMPARE(mapped(window), QStringLiteral("/home/ada/x.php"));

    // A project has its own.
    QVERIFY(window.ProjectCommands()->OpenProject(shopFile));
    QCOMPARE(mapped(window), QStringLiteral("/srv/app/x.php"));
    script.then<Tfpathmappings>([](Tfpathmappings* dialog) {
      QCOMPARE(dialog->sgmappings->rowCount(), 0);
      dialog->btnadd->click();
      dialog->sgmappings->item(0, 0)->setText(QStringLiteral("/srv"));
      dialog->sgmappings->item(0, 1)->setText(QStringLiteral("/home/shop"));
      dialog->btnok->click();
    });
    command->trigger();
    QVERIFY(script.Done());
    QCOMPARE(mapped(window), QStringLiteral("/home/shop/app/x.php"));
    // Cancelled, nothing changes.
    script.then<Tfpathmappings>([](Tfpathmappings* dialog) {
      dialog->btnremove->click();
      dialog->btncancel->click();
    });
    command->trigger();
    QVERIFY(script.Done());
    QCOMPARE(mapped(window), QStringLiteral("/home/shop/app/x.php"));

    // Closed, the default project's come back.
    window.ProjectCommands()->CloseProject();
    QCOMPARE(mapped(window), QStringLiteral("/home/ada/x.php"));
  }
  QCOMPARE(storedIn(shopFile),
           (QList<TFolderMapping>{{QStringLiteral("/srv"), QStringLiteral("/home/shop")}}));
  // The next start begins with the default project's.
  Tfmain window;
  QCOMPARE(window.PathMappingKeeper()->Mappings(), outside);
  QCOMPARE(mapped(window), QStringLiteral("/home/ada/x.php"));
  QCOMPARE(window.controls().mmmsg->toPlainText(), QString());
  QCOMPARE(messages_->shown, QStringList());
}

bool TestDebugSettings::breakInScript(Tfmain& window) {
  const QString script = dir_->filePath(QStringLiteral("limits.php"));
  if (!WriteBytes(script, kScript)) return false;
  TIDEDebugger* engine = window.Debugger();
  if (!engine->HasBreakpoints()) engine->ToggleBreakpoint(5, script);
  if (!window.DebugServer()->IsListening() &&
      !window.DebugServer()->Listen(QHostAddress::LocalHost, 0)) {
    return false;
  }
  int inspected = 0;
  const QMetaObject::Connection counting =
      connect(window.Inspector(), &TBreakInspector::inspected, this, [&inspected] { ++inspected; });
  script_ = std::make_unique<TDebuggedScript>();
  const bool stopped =
      script_->Start(php_, script, window.DebugServer()->Port()) &&
      QTest::qWaitFor(
          [&] { return engine->IsInBreak() && engine->CurrentLine() == 5 && inspected > 0; },
          kWait);
  disconnect(counting);
  return stopped;
}

void TestDebugSettings::stopScript(Tfmain& window) {
  window.Debugger()->StopSession();
  QTRY_COMPARE_WITH_TIMEOUT(window.Debugger()->State(), dsStopped, kWait);
  QTRY_VERIFY_WITH_TIMEOUT(script_->Ended(), kWait);
}

void TestDebugSettings::eachSessionGetsTheLimitsOfTheOptions() {
  QString why;
  php_ = TDebuggedScript::PhpWithXdebug(&why);
  if (php_.isEmpty()) QSKIP(qPrintable(why));

  Tfmain window;
  const auto locals = [&window] { return window.Inspector()->Scopes().first().variables; };
  // As the options are at first: the program's defaults.
  const TDbgpLimits defaults;
  QCOMPARE(appSettings.debugLimits, defaults);
  QVERIFY(breakInScript(window));
  QCOMPARE(window.Debugger()->Limits(), defaults);
  QCOMPARE(Find(locals(), "$list")->Children.size(), std::min(300, defaults.maxChildren));
  QCOMPARE(Find(locals(), "$text")->Value().size(), std::min(5000, defaults.maxData));
  stopScript(window);

  // The options change between two sessions: the next one has the new limits.
  appSettings.debugLimits = {300, 2, 5000};
  QVERIFY(breakInScript(window));
  QCOMPARE(window.Debugger()->Limits(), (TDbgpLimits{300, 2, 5000}));
  const TxProperty* list = Find(locals(), "$list");
  QCOMPARE(list->numchildren, 300);
  QCOMPARE(list->Children.size(), 300);
  QCOMPARE(list->Children.last().Value(), QStringLiteral("300"));
  QCOMPARE(Find(locals(), "$text")->Value(), QStringLiteral("abcde").repeated(1000));
  // Two levels: the array in $nested['a'] comes with its own children.
  const TxProperty* a = Find(Find(locals(), "$nested")->Children, "a");
  QVERIFY(a);
  QCOMPARE(a->Children.size(), 1);
  QCOMPARE(a->Children.first().Name(), QStringLiteral("b"));
  stopScript(window);
}

QTEST_MAIN(TestDebugSettings)
#include "tst_debug_settings.moc"
