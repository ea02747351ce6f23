#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "app/after_first_paint.h"
#include "app/main_window.h"
#include "base/config_dir.h"
#include "base/path_mapping.h"
#include "base/text_list_file.h"
#include "debugger/path_mapping_keeper.h"
#include "support/test_environment.h"

namespace {

// Counts its paints, so a test can tell whether it was drawn before a step ran.
class TCountedPaints final : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Records what `look` answers when the first key or mouse button reaches `target`.
class TInputSeen final : public QObject {
 public:
  TInputSeen(QWidget* target, std::function<QList<TFolderMapping>()> look)
      : look_(std::move(look)) {
    target->installEventFilter(this);
  }
  std::optional<QList<TFolderMapping>> seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const bool input =
        event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
    if (input && !seen) seen = look_();
    return false;
  }

 private:
  std::function<QList<TFolderMapping>()> look_;
};

// Calls `seen` when `target` is told to close, after the filters installed later (Qt asks the
// newest first), as the window's own handling of the close comes after them all.
class TClosing final : public QObject {
 public:
  TClosing(QWidget* target, std::function<void()> seen) : seen_(std::move(seen)) {
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) seen_();
    return false;
  }

 private:
  std::function<void()> seen_;
};

const TFolderMapping kMapping{QStringLiteral("/srv/shop"), QStringLiteral("/home/dev/shop")};

}  // namespace

// The program shows its window before the rest of start-up: the step after the first paint,
// and a window built for that, whose default project comes later but never too late.
class TestStartOrder : public QObject {
  Q_OBJECT

 private slots:
  void init() { FreshConfigDir(); }

  void stepRunsOnceAfterTheFirstPaint() {
    TCountedPaints window;
    window.resize(200, 100);
    int runs = 0;
    int paintsBefore = -1;
    new TAfterFirstPaint(&window, [&] {
      ++runs;
      paintsBefore = window.paints;
    });
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);  // not shown, not drawn

    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 10000);
    QVERIFY(paintsBefore >= 1);
    window.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
  }

  // Mapped where nobody sees it (another desktop), the window gets its step all the same.
  void stepRunsForAWindowNeverDrawn() {
    TCountedPaints window;
    int runs = 0;
    new TAfterFirstPaint(&window, [&] { ++runs; });
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 10000);
    QCOMPARE(window.paints, 0);
  }

  // Closed at once, the window has its step before it handles the close (which writes the
  // session the step restores).
  void stepRunsBeforeAnEarlyClose() {
    TCountedPaints window;
    int runs = 0;
    bool ranBeforeClose = false;
    TClosing closing(&window, [&] { ranBeforeClose = runs == 1; });
    new TAfterFirstPaint(&window, [&] { ++runs; });
    window.show();
    window.close();
    QVERIFY(ranBeforeClose);
    QTest::qWait(TAfterFirstPaint::kFallbackMs + 100);
    QCOMPARE(runs, 1);
  }

  void windowFirstLeavesTheDefaultProjectToFinishStart() {
    Tfmain window(nullptr, Tfmain::TStart::WindowFirst);
    const QString defaultProject = GetConfigDir() + QStringLiteral("Default.prj");
    QVERIFY(!QFile::exists(defaultProject));
    QVERIFY(!window.PathMappingKeeper()->CanSave());
    QVERIFY(!window.action("actProjectPathMappings")->isEnabled());

    window.FinishStart();
    QVERIFY(QFile::exists(defaultProject));
    QVERIFY(window.PathMappingKeeper()->CanSave());
    QVERIFY(window.action("actProjectPathMappings")->isEnabled());
    window.FinishStart();  // once only
    QVERIFY(window.PathMappingKeeper()->CanSave());
  }

  // What the default project holds is in force before the first command the user gives can
  // run, however soon it comes.
  void firstInputFindsTheDefaultProjectLoaded_data() {
    QTest::addColumn<bool>("mouse");
    QTest::newRow("key") << false;
    QTest::newRow("mouse button") << true;
  }
  void firstInputFindsTheDefaultProjectLoaded() {
    QFETCH(bool, mouse);
    {
      Tfmain earlier;
      QVERIFY(earlier.PathMappingKeeper()->Save({kMapping}));
    }
    Tfmain window(nullptr, Tfmain::TStart::WindowFirst);
    QVERIFY(window.PathMappingKeeper()->Mappings().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // What the control the input is for finds when the input reaches it.
    QWidget* target = window.controls().cmbfind;
    TInputSeen seen(target, [&] { return window.PathMappingKeeper()->Mappings(); });
    if (mouse) {
      QTest::mouseClick(target, Qt::LeftButton);
    } else {
      QTest::keyClick(target, Qt::Key_A);
    }
    QVERIFY(seen.seen.has_value());
    QCOMPARE(*seen.seen, QList<TFolderMapping>{kMapping});
  }

  // Ended before the rest of start-up ran (a signal at once), the window writes back the lists
  // it read, never empty ones in their place.
  void endedBeforeFinishStartKeepsTheRecentProjects() {
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("shop.prj"));
    {
      QFile file(project);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString listPath = GetConfigDir() + QStringLiteral("recently_projects.txt");
    QVERIFY(WriteTextLines(listPath, {project}));
    {
      Tfmain window(nullptr, Tfmain::TStart::WindowFirst);
      QCOMPARE(window.controls().mmRecentProjects->actions().size(), 1);
    }
    QCOMPARE(ReadTextLines(listPath), QStringList{project});
  }
};

QTEST_MAIN(TestStartOrder)
#include "tst_start_order.moc"
