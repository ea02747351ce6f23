#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "app/main_window.h"
#include "base/window_title.h"
#include "editor/file_manager.h"
#include "project/move_dialog.h"
#include "project/new_dir_dialog.h"
#include "project/project_commands.h"
#include "project/project_settings.h"
#include "project/project_tree.h"
#include "project/project_tree_commands.h"
#include "project/project_tree_drag.h"
#include "settings/app_settings.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The project tree of the main window on real folders: what it shows, its popup commands,
// moves by drag and drop and by the Move dialog, and the documents that follow the disk.
class TestProjectTree : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() before and cleanup() after every test, and again for each row of a data
  // table, so no row sees the files or documents of another.
  void init();
  void cleanup();

  // Qt Test pairs a slot with the one of the same name plus _data, and runs it once per row that
  // slot adds. Renaming one without the other breaks the pair.
  void showsFoldersFirstAndFiltersFiles_data();
  void showsFoldersFirstAndFiltersFiles();
  void listsEachLevelInNameOrder();
  void expandingReadsTheFolderAgain();
  void rightClickShowsThePopup();
  void popupNeedsProjectAndSelection();
  void openEntryOpensFilesOnly();
  void renameMovesOnDiskAndDocumentsFollow_data();
  void renameMovesOnDiskAndDocumentsFollow();
  void renameRefusals_data();
  void renameRefusals();
  void deleteRemovesFromDiskAndClosesDocuments_data();
  void deleteRemovesFromDiskAndClosesDocuments();
  void deleteAnsweredNoKeepsEverything();
  void dropMovesNodes_data();
  void dropMovesNodes();
  void dragOverRefusesSelfAndDescendants_data();
  void dragOverRefusesSelfAndDescendants();
  void restingOnAFolderOpensIt();
  void moveDialogMovesIntoTheChosenFolder_data();
  void moveDialogMovesIntoTheChosenFolder();
  void moveDialogNeedsASelection();
  void newDirectoryChecks_data();
  void newDirectoryChecks();
  void newDirectoryCommandCreatesAndShows();
  void refreshReadsTheDisk();
  void openDirectoryOpensTheBaseFolder();

 private:
  // Turns a name relative to the temporary folder, such as "lib/x.php", into the full path. Tests
  // use it for disk checks, tree lookups and document names alike.
  QString path(const QString& name) const { return dir_->filePath(name); }
  void write(const QString& name) const;
  void openProject();
  QTreeWidgetItem* node(const QString& name) const;
  void select(QTreeWidgetItem* item) const;
  QString dump() const { return window_->ProjectTree()->Dump(); }
  TProjectTreeCommands* commands() const { return window_->ProjectTreeCommands(); }
  QTreeWidget* view() const { return window_->controls().tvproject; }
  QStringList documents() const;
  // Answers the next modal dialog of type T with `answer` once it shows.
  template <typename T>
  void answerDialog(std::function<void(T*)> answer);
  // `over` may be null only for DragLeave, which has no position. `accepted` is written for moves
  // and drops and left alone for a leave.
  void sendDrag(QEvent::Type type, QTreeWidgetItem* over, bool* accepted = nullptr);

  // Declared in the order init() fills them. Members are destroyed in reverse, so the window goes
  // first and the folder last even if cleanup() has not run.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
  std::unique_ptr<TRecordingDesktop> desktop_;
  std::unique_ptr<Tfmain> window_;
};

void TestProjectTree::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
  desktop_ = std::make_unique<TRecordingDesktop>();
  window_ = std::make_unique<Tfmain>();
  // A simulated drag enters 5 pixels above the bottom of the tree's viewport, where no node may
  // lie, so the window has to be clearly taller than the test trees.
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // The settings object is global and one test changes this value, so it is put back for every
  // row. It must hold the wanted list before openProject() fills the tree.
  appSettings.projectExtensions = kDefaultProjectExtensions;
}

void TestProjectTree::cleanup() {
  window_.reset();
  desktop_.reset();
  dialogs_.reset();
  messages_.reset();
  dir_.reset();
}

void TestProjectTree::write(const QString& name) const {
  const QString full = path(name);
  // Creates every missing parent, so writing "lib/deep/x.php" also makes lib and lib/deep.
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile file(full);
  // Six bytes are five characters and the line break. Each file gets this text whatever its
  // extension, as the tests look at names and places only.
  if (!file.open(QIODevice::WriteOnly) || file.write("<?php\n") != 6)
    qWarning("cannot write %s", qPrintable(full));
}

void TestProjectTree::openProject() {
  // The answer is queued first because the action asks for the file name while trigger() is still
  // running. The base name "shop" becomes the text of the root node.
  dialogs_->openAnswers << path(QStringLiteral("shop.prj"));
  window_->action(QStringLiteral("actProjectOpen"))->trigger();
  QVERIFY(window_->CurrentProject());
}

// Returns null when the tree has no node for the path, which the tests use to check that an entry
// is gone. A file below an unread folder has no node either, hence the setExpanded() calls before
// many lookups.
QTreeWidgetItem* TestProjectTree::node(const QString& name) const {
  return window_->ProjectTree()->FindNode(path(name));
}

// Leaves exactly the given item selected, or nothing for null, which is how the tests reach the
// "nothing selected" refusals.
void TestProjectTree::select(QTreeWidgetItem* item) const {
  view()->clearSelection();
  if (item) item->setSelected(true);
}

QStringList TestProjectTree::documents() const {
  QStringList names;
  for (const TOpenFileInfo& document : window_->FileManager()->Documents())
    names << document.FileName;
  return names;
}

// Must be called before the command that opens the dialog. The dialog's own event loop keeps the
// timer running, so the poll every 10 ms finds it while the command is blocked. `answer` has to
// close the dialog, or the command does not return.
template <typename T>
void TestProjectTree::answerDialog(std::function<void(T*)> answer) {
  auto* timer = new QTimer(this);
  timer->setInterval(10);
  connect(timer, &QTimer::timeout, this, [timer, answer] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before answering, so that events handled during the answer cannot start it a
      // second time. deleteLater() keeps the timer, and with it this running lambda, alive until
      // control is back in an event loop.
      timer->stop();
      timer->deleteLater();
      answer(dialog);
    }
  });
  timer->start();
}

void TestProjectTree::sendDrag(QEvent::Type type, QTreeWidgetItem* over, bool* accepted) {
  QMimeData mime;
  // This is the format Qt's item views use for dragged items, so the view sees the drag as one of
  // nodes. What is dragged comes from the selection the test made beforehand.
  mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray("x"));
  // Item views receive drag events on their viewport, and visualItemRect() gives viewport
  // coordinates, so the event and its position both belong to this widget.
  QWidget* viewport = view()->viewport();
  if (type == QEvent::DragLeave) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    return;
  }
  // Brings the node into view first, as its rectangle would otherwise lie outside the visible
  // area. Scrolling after the position is taken would make it point at another node.
  view()->scrollToItem(over);
  const QPoint at = view()->visualItemRect(over).center();
  if (type == QEvent::DragMove) {
    // Qt hands moves only to a widget that took the drag's entry, which happens below the
    // last node, where a drop is allowed.
    QDragEnterEvent enter(QPoint(5, viewport->height() - 5), Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    if (accepted) *accepted = event.isAccepted();
  } else {
    QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    if (accepted) *accepted = event.isAccepted();
  }
}

void TestProjectTree::showsFoldersFirstAndFiltersFiles_data() {
  QTest::addColumn<QString>("extensions");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("tree");
  QTest::newRow("folder before file")
      << ".php" << QStringList{"a.php", "sub/b.php"} << "shop\n  sub/\n    Loading ... \n  a.php\n";
  // README has no extension and is left out, while a.PHP matches .php because case does not count.
  QTest::newRow("no extension hides")
      << ".php" << QStringList{"README", "a.PHP"} << "shop\n  a.PHP\n";
  // The extension is looked up as a piece of the setting's text: ".ph" occurs in ".php" and is
  // shown, ".txt" does not and is hidden.
  QTest::newRow("part of an extension matches")
      << ".php" << QStringList{"x.ph", "y.txt"} << "shop\n  x.ph\n";
  // The setting holds several extensions separated by semicolons. For a name like .htaccess the
  // whole name counts as the extension.
  QTest::newRow("hidden files count")
      << ".htaccess;.css" << QStringList{".htaccess"} << "shop\n  .htaccess\n";
  // A folder is listed without looking inside. It carries a "Loading ... " child until it is
  // expanded, which is what makes it expandable before its content is known.
  QTest::newRow("folder of other files shows empty")
      << ".css" << QStringList{"img/a.png"} << "shop\n  img/\n    Loading ... \n";
}

void TestProjectTree::showsFoldersFirstAndFiltersFiles() {
  QFETCH(QString, extensions);
  QFETCH(QStringList, files);
  QFETCH(QString, tree);
  for (const QString& file : files) write(file);
  appSettings.projectExtensions = extensions;
  openProject();
  QCOMPARE(dump(), tree);
  // Only the last row has this folder. Expanding it removes the placeholder, and as .png is not in
  // the list nothing takes its place.
  if (QTreeWidgetItem* img = node(QStringLiteral("img"))) {
    img->setExpanded(true);
    QCOMPARE(img->childCount(), 0);
  }
}

void TestProjectTree::listsEachLevelInNameOrder() {
  // Created in no order at all, so the disk's listing order is no help.
  for (const char* name :
       {"z.php", "lib10/x10.php", "File10.php", "assets/logo.png", "b.PHP", "Lib2/x9.php",
        "file2.php", "lib10/x9.php", "File1.php", "a.php", "lib10/X1.php", "lib10/sub1/y.php"}) {
    write(QLatin1String(name));
  }
  openProject();
  node(QStringLiteral("lib10"))->setExpanded(true);
  // Names compare without case and with digits as numbers: File1, file2, File10, and x9 before
  // x10. Comparing character by character would put File10 before file2. Only lib10 was expanded,
  // so the other folders still hold their placeholder.
  QCOMPARE(dump(), QStringLiteral("shop\n"
                                  "  assets/\n"
                                  "    Loading ... \n"
                                  "  Lib2/\n"
                                  "    Loading ... \n"
                                  "  lib10/\n"
                                  "    sub1/\n"
                                  "      Loading ... \n"
                                  "    X1.php\n"
                                  "    x9.php\n"
                                  "    x10.php\n"
                                  "  a.php\n"
                                  "  b.PHP\n"
                                  "  File1.php\n"
                                  "  file2.php\n"
                                  "  File10.php\n"
                                  "  z.php\n"));
  // Refresh puts a folder made meanwhile in its place.
  write(QStringLiteral("lib10/sub0/y.php"));
  // Refresh works on the folder of the selected file, here lib10, so the new sub0 must turn up
  // there, ahead of sub1.
  select(node(QStringLiteral("lib10/x9.php")));
  commands()->Refresh();
  QCOMPARE(node(QStringLiteral("lib10"))->child(0)->text(0), QStringLiteral("sub0"));
  QCOMPARE(node(QStringLiteral("lib10"))->child(1)->text(0), QStringLiteral("sub1"));
}

void TestProjectTree::expandingReadsTheFolderAgain() {
  for (const char* name : {"z.php", "m.php", "b/x.php", "y/x.php", "a.php"})
    write(QLatin1String(name));
  openProject();
  // Folders first, whatever their names; every entry once.
  QTreeWidgetItem* root = view()->topLevelItem(0);
  // Two folders and three files; an entry listed twice would raise the count.
  QCOMPARE(root->childCount(), 5);
  QStringList folders = {root->child(0)->text(0), root->child(1)->text(0)};
  folders.sort();
  QCOMPARE(folders, (QStringList{"b", "y"}));

  QTreeWidgetItem* sub = node(QStringLiteral("b"));
  sub->setExpanded(true);
  QCOMPARE(sub->childCount(), 1);
  write(QStringLiteral("b/new.php"));
  // Expanding an open node does nothing, so it is closed first. The second reading gives 2
  // children and not 3, which shows that the old entries are replaced and not added to.
  sub->setExpanded(false);
  sub->setExpanded(true);
  QCOMPARE(sub->childCount(), 2);
}

void TestProjectTree::rightClickShowsThePopup() {
  QMenu* popup = window_->ProjectTreeCommands()->Menu().pmproject;
  QCOMPARE(view()->contextMenuPolicy(), Qt::CustomContextMenu);
  // With the custom policy the view emits this signal on a right click instead of showing a menu
  // itself, so emitting it stands in for the click.
  emit view()->customContextMenuRequested(QPoint(5, 5));
  QTRY_VERIFY(popup->isVisible());
  // An open popup takes the input of the whole application, so it is closed before the test ends.
  popup->hide();
}

void TestProjectTree::popupNeedsProjectAndSelection() {
  const TProjectTreeCommands::TMenu& menu = window_->ProjectTreeCommands()->Menu();
  const auto enabled = [&] {
    // The entries are switched on and off when the menu is about to show, so the signal has to be
    // sent before each look at their state.
    emit menu.pmproject->aboutToShow();
    return menu.mmRename->isEnabled();
  };
  QVERIFY(!enabled());
  // select() also takes a null item, so this line works whether or not the tree has a top node
  // before a project is open.
  select(view()->topLevelItem(0));
  QVERIFY(!enabled());
  write(QStringLiteral("a.php"));
  openProject();
  // Opening a project selects nothing by itself, so the project alone does not enable the entries.
  QVERIFY(!enabled());
  select(node(QStringLiteral("a.php")));
  QVERIFY(enabled());
  QVERIFY(menu.mmDelete->isEnabled() && menu.mmMove->isEnabled() && menu.mmRefresh->isEnabled());
}

void TestProjectTree::openEntryOpensFilesOnly() {
  write(QStringLiteral("sub/a.php"));
  write(QStringLiteral("b.php"));
  openProject();
  select(node(QStringLiteral("sub")));
  commands()->OpenSelected();
  QVERIFY(documents().isEmpty());
  select(node(QStringLiteral("b.php")));
  commands()->OpenSelected();
  QCOMPARE(documents(), QStringList{path(QStringLiteral("b.php"))});
}

void TestProjectTree::renameMovesOnDiskAndDocumentsFollow_data() {
  QTest::addColumn<QString>("node");
  QTest::addColumn<QString>("newName");
  QTest::addColumn<QString>("document");
  QTest::addColumn<QString>("renamedDocument");
  QTest::newRow("file") << "a.php"
                        << "b.php"
                        << "a.php"
                        << "b.php";
  // The document lies two levels below the renamed folder, in a part the tree has not read, so its
  // new path cannot come from a tree node.
  QTest::newRow("folder") << "lib"
                          << "src"
                          << "lib/deep/x.php"
                          << "src/deep/x.php";
}

void TestProjectTree::renameMovesOnDiskAndDocumentsFollow() {
  // QFETCH declares a variable named after the column. Here it hides the method node(), which is
  // why the calls below go through this->.
  QFETCH(QString, node);
  QFETCH(QString, newName);
  QFETCH(QString, document);
  QFETCH(QString, renamedDocument);
  write(QStringLiteral("a.php"));
  write(QStringLiteral("lib/deep/x.php"));
  openProject();
  QVERIFY(window_->OpenEditableFile(path(document)));
  select(this->node(node));
  commands()->Rename();
  // Rename() only opens an editor inside the tree; the move on disk happens when Return commits
  // the text.
  auto* editor = view()->findChild<QLineEdit*>();
  QVERIFY(editor);
  editor->setText(newName);
  QTest::keyClick(editor, Qt::Key_Return);
  // The view removes its editor from the event loop, so the test waits until it is gone or hidden
  // before it looks at the results.
  QTRY_VERIFY(!view()->findChild<QLineEdit*>() || !view()->findChild<QLineEdit*>()->isVisible());

  QVERIFY(!QFileInfo::exists(path(node)));
  QVERIFY(QFileInfo::exists(path(renamedDocument)));
  QVERIFY(this->node(newName));
  QCOMPARE(this->node(newName)->text(0), newName);
  QCOMPARE(documents(), QStringList{path(renamedDocument)});
  QCOMPARE(window_->windowTitle(),
           MainWindowTitle(path(renamedDocument), false, QStringLiteral("shop")));
  // The node is editable only during the rename. Left editable, it could be renamed later without
  // the command.
  QVERIFY(!(this->node(newName)->flags() & Qt::ItemIsEditable));
  QVERIFY(messages_->shown.isEmpty());
}

void TestProjectTree::renameRefusals_data() {
  QTest::addColumn<QString>("select");  // "" none, "root" the project's root
  QTest::addColumn<QString>("newName");
  QTest::addColumn<QString>("message");
  // The first two rows are refused before an editor opens, so their newName is not used.
  QTest::newRow("nothing selected") << ""
                                    << ""
                                    << "Please select a file or folder to rename.";
  QTest::newRow("root") << "root"
                        << ""
                        << "This item cannot be renamed.";
  QTest::newRow("empty name") << "a.php"
                              << "  "
                              << "The new name is empty.";
  QTest::newRow("name taken") << "a.php"
                              << "b.php"
                              << "File exists";
}

void TestProjectTree::renameRefusals() {
  QFETCH(QString, select);
  QFETCH(QString, newName);
  QFETCH(QString, message);
  write(QStringLiteral("a.php"));
  write(QStringLiteral("b.php"));
  openProject();
  const QString before = dump();
  // The column name hides the method select() here, hence this->.
  this->select(select.isEmpty()   ? nullptr
               : select == "root" ? view()->topLevelItem(0)
                                  : node(select));
  commands()->Rename();
  if (auto* editor = view()->findChild<QLineEdit*>()) {
    editor->setText(newName);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  // The view commits an edit after the key, from its event loop.
  QTRY_COMPARE(messages_->shown, QStringList{message});
  // A refused name must not stay in the node: the tree shows the old text again.
  QCOMPARE(dump(), before);
  QVERIFY(QFileInfo::exists(path(QStringLiteral("a.php"))));
}

void TestProjectTree::deleteRemovesFromDiskAndClosesDocuments_data() {
  QTest::addColumn<QString>("node");
  QTest::addColumn<QStringList>("closed");
  QTest::newRow("file") << "a.php" << QStringList{"a.php"};
  // Also a document in a folder the tree has not read.
  QTest::newRow("folder") << "lib" << QStringList{"lib/x.php", "lib/deep/y.php"};
}

void TestProjectTree::deleteRemovesFromDiskAndClosesDocuments() {
  QFETCH(QString, node);
  QFETCH(QStringList, closed);
  for (const char* name : {"a.php", "keep.php", "lib/x.php", "lib/deep/y.php"})
    write(QLatin1String(name));
  openProject();
  // keep.php is opened as well, to show that only documents at or below the deleted path are
  // closed.
  for (const QString& name : closed + QStringList{"keep.php"})
    QVERIFY(window_->OpenEditableFile(path(name)));
  select(this->node(node));
  // Queued beforehand, because Delete() asks its question and reads the answer before it returns.
  messages_->answers << QMessageBox::Yes;
  commands()->Delete();
  QCOMPARE(messages_->shown, QStringList{"Do you really want to delete the file from the disk?"});
  QVERIFY(!QFileInfo::exists(path(node)));
  QVERIFY(!this->node(node));
  QCOMPARE(documents(), QStringList{path(QStringLiteral("keep.php"))});
}

void TestProjectTree::deleteAnsweredNoKeepsEverything() {
  write(QStringLiteral("a.php"));
  openProject();
  select(nullptr);
  commands()->Delete();
  select(view()->topLevelItem(0));
  commands()->Delete();
  select(node(QStringLiteral("a.php")));
  // The first two calls are refused with a plain message, so only the third one needs an answer.
  messages_->answers << QMessageBox::No;
  commands()->Delete();
  QCOMPARE(messages_->shown, (QStringList{"Please select a file.", "This item cannot be deleted.",
                                          "Do you really want to delete the file from the disk?"}));
  QVERIFY(QFileInfo::exists(path(QStringLiteral("a.php"))));
  QVERIFY(node(QStringLiteral("a.php")));
}

void TestProjectTree::dropMovesNodes_data() {
  QTest::addColumn<QString>("dragged");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("moved");  // where the dragged entry is afterwards
  QTest::newRow("file onto folder") << "a.php"
                                    << "lib"
                                    << "lib/a.php";
  // A file as target stands for the folder it lies in: dropping a.php on lib/x.php gives
  // lib/a.php.
  QTest::newRow("file onto file moves into its folder") << "a.php"
                                                        << "lib/x.php"
                                                        << "lib/a.php";
  QTest::newRow("folder onto folder") << "lib"
                                      << "web"
                                      << "web/lib";
  // The target is the folder the file is already in. The drop is accepted, nothing changes and no
  // message appears.
  QTest::newRow("file onto its own folder stays") << "lib/x.php"
                                                  << "lib"
                                                  << "lib/x.php";
}

void TestProjectTree::dropMovesNodes() {
  QFETCH(QString, dragged);
  QFETCH(QString, target);
  QFETCH(QString, moved);
  for (const char* name : {"a.php", "lib/x.php", "web/i.php"}) write(QLatin1String(name));
  openProject();
  // Gives lib/x.php a node, which two of the rows need as target or as dragged entry.
  node(QStringLiteral("lib"))->setExpanded(true);
  QVERIFY(window_->OpenEditableFile(path(QStringLiteral("lib/x.php"))));
  select(node(dragged));
  bool accepted = false;
  sendDrag(QEvent::DragMove, node(target), &accepted);
  QVERIFY(accepted);
  sendDrag(QEvent::Drop, node(target));
  QVERIFY(QFileInfo::exists(path(moved)));
  QVERIFY(node(moved));
  // The open document changes its path only when its folder is dragged: lib onto web makes it
  // web/lib/x.php. In the other rows it stays where it is.
  const QString x = dragged == "lib" ? "web/lib/x.php" : "lib/x.php";
  QCOMPARE(documents(), QStringList{path(x)});
  QVERIFY(messages_->shown.isEmpty());
}

void TestProjectTree::dragOverRefusesSelfAndDescendants_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("allowed");
  QTest::newRow("itself") << "lib" << false;
  QTest::newRow("its subfolder") << "lib/sub" << false;
  QTest::newRow("a file below it") << "lib/x.php" << false;
  // The root node takes no drop of lib, which already lies directly in it.
  QTest::newRow("the root") << "" << false;
  QTest::newRow("another folder") << "web" << true;
}

void TestProjectTree::dragOverRefusesSelfAndDescendants() {
  QFETCH(QString, target);
  QFETCH(bool, allowed);
  for (const char* name : {"lib/x.php", "lib/sub/y.php", "web/i.php"}) write(QLatin1String(name));
  openProject();
  node(QStringLiteral("lib"))->setExpanded(true);
  select(node(QStringLiteral("lib")));
  QTreeWidgetItem* over = target.isEmpty() ? view()->topLevelItem(0) : node(target);
  // Starts as the opposite of the expected value, so the comparison fails if sendDrag() never gets
  // to write it.
  bool accepted = !allowed;
  sendDrag(QEvent::DragMove, over, &accepted);
  QCOMPARE(accepted, allowed);
  sendDrag(QEvent::DragLeave, nullptr);
  // A drop the view would refuse changes nothing even when it arrives.
  if (!allowed) {
    // Calls the move directly, past the drag checks of the view, so MoveTreeNode() has to refuse
    // these targets by itself.
    commands()->MoveTreeNode(node(QStringLiteral("lib")), over);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("lib/sub/y.php"))));
    QVERIFY(node(QStringLiteral("lib")));
  }
}

void TestProjectTree::restingOnAFolderOpensIt() {
  for (const char* name : {"a.php", "lib/x.php", "web/i.php"}) write(QLatin1String(name));
  openProject();
  select(node(QStringLiteral("a.php")));
  sendDrag(QEvent::DragMove, node(QStringLiteral("lib")));
  QCOMPARE(window_->ProjectTreeCommands()->Drag()->dragovertimer().interval(), 1000);
  // The folder opens after resting for 1000 ms, so the wait allows 5000 ms for slow machines. The
  // child x.php then shows that opening it has also read it.
  QTRY_VERIFY_WITH_TIMEOUT(node(QStringLiteral("lib"))->isExpanded(), 5000);
  QCOMPARE(node(QStringLiteral("lib"))->child(0)->text(0), QStringLiteral("x.php"));
  // Moving on to another folder closes the one opened before.
  sendDrag(QEvent::DragMove, node(QStringLiteral("web")));
  // Checked without waiting: the folder opened by the drag closes within the move event itself.
  QVERIFY(!node(QStringLiteral("lib"))->isExpanded());
  sendDrag(QEvent::DragLeave, nullptr);
}

void TestProjectTree::moveDialogMovesIntoTheChosenFolder_data() {
  QTest::addColumn<QString>("moved");
  QTest::addColumn<QString>("chosen");  // "" the Document Root
  QTest::addColumn<QString>("result");  // "" nothing moves
  QTest::newRow("file into folder") << "a.php"
                                    << "lib"
                                    << "lib/a.php";
  QTest::newRow("file to the root") << "lib/x.php"
                                    << ""
                                    << "x.php";
  QTest::newRow("folder into another") << "lib"
                                       << "web"
                                       << "web/lib";
  // Moving a folder into itself or below itself does nothing and, unlike other refusals, shows no
  // message.
  QTest::newRow("folder into itself") << "lib"
                                      << "lib"
                                      << "";
  QTest::newRow("folder into its subfolder") << "lib"
                                             << "lib/sub"
                                             << "";
  // The dialog has a tree of its own and can reach web/deep. The main tree has not read web and
  // has no node for that target, so nothing moves.
  QTest::newRow("folder the tree has not read") << "a.php"
                                                << "web/deep"
                                                << "";
}

void TestProjectTree::moveDialogMovesIntoTheChosenFolder() {
  QFETCH(QString, moved);
  QFETCH(QString, chosen);
  QFETCH(QString, result);
  for (const char* name : {"a.php", "lib/x.php", "lib/sub/y.php", "web/deep/i.php"})
    write(QLatin1String(name));
  openProject();
  // With lib read, its subfolder has a node in the main tree, so the two refused lib rows fail for
  // their nesting and not for a missing node. web stays unread for the last row.
  node(QStringLiteral("lib"))->setExpanded(true);
  node(QStringLiteral("lib/sub"))->setExpanded(true);
  select(node(moved));
  // The dialog returns the root with a slash at the end, any other folder without one.
  const QString wanted = chosen.isEmpty() ? dir_->path() + QLatin1Char('/') : path(chosen);
  answerDialog<Tfmove>([&](Tfmove* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select a target folder"));
    QTreeWidgetItem* root = dialog->tvproject->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Document Root"));
    QTreeWidgetItem* target = root;
    QString walked = dir_->path();
    // Walks down one level at a time, for "lib/sub" first lib and then lib/sub, expanding each
    // parent so that the next node exists. For the root the loop does not run and the target stays
    // the top node.
    for (const QString& part : chosen.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      walked += QLatin1Char('/') + part;
      target->setExpanded(true);
      target = dialog->tree->FindNode(walked);
      QVERIFY(target);
    }
    target->setSelected(true);
    QCOMPARE(dialog->Result(), wanted);
    dialog->btnok->click();
  });
  commands()->Move();
  QVERIFY(messages_->shown.isEmpty());
  if (result.isEmpty()) {
    QVERIFY(QFileInfo::exists(path(moved)));
  } else {
    QVERIFY(!QFileInfo::exists(path(moved)));
    QVERIFY(QFileInfo::exists(path(result)));
    QVERIFY(node(result));
  }
}

void TestProjectTree::moveDialogNeedsASelection() {
  write(QStringLiteral("lib/x.php"));
  openProject();
  select(nullptr);
  commands()->Move();
  select(view()->topLevelItem(0));
  commands()->Move();
  select(node(QStringLiteral("lib")));
  QStringList folders;
  bool stayedOpen = false;
  // Set up only now, because the two calls above are refused before any dialog opens.
  answerDialog<Tfmove>([&](Tfmove* dialog) {
    QTreeWidgetItem* root = dialog->tvproject->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) folders << root->child(i)->text(0);
    // Removes whatever the dialog has selected, so that OK is pressed without a target.
    dialog->tvproject->clearSelection();
    dialog->btnok->click();
    // Read at once after the click: an accepted dialog would be hidden by now. Cancel then ends
    // it, so that Move() can return.
    stayedOpen = dialog->isVisible();
    dialog->btncancel->click();
  });
  commands()->Move();
  QCOMPARE(folders, QStringList{"lib"});  // folders only
  QVERIFY(stayedOpen);
  QCOMPARE(messages_->shown,
           (QStringList{"Please select a file or folder.", "The selected item cannot be moved.",
                        "Please select a target directory."}));
  QVERIFY(QFileInfo::exists(path(QStringLiteral("lib/x.php"))));
}

void TestProjectTree::newDirectoryChecks_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");  // "" accepted
  QTest::newRow("empty") << "   "
                         << "The name of the new directory is empty.";
  QTest::newRow("exists") << "lib"
                          << "The directory already exists.";
  // The check looks for a folder of that name, so an existing file a.php does not make the dialog
  // refuse.
  QTest::newRow("a file of that name is no folder") << "a.php"
                                                    << "";
  // Blanks around the name are cut off, so the result is "fresh".
  QTest::newRow("new") << " fresh "
                       << "";
}

void TestProjectTree::newDirectoryChecks() {
  QFETCH(QString, name);
  QFETCH(QString, message);
  write(QStringLiteral("lib/x.php"));
  write(QStringLiteral("a.php"));
  Tfnewdir dialog(dir_->path() + QLatin1Char('/'));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("New Directory"));
  QCOMPARE(dialog.edtdir->text(), QStringLiteral("New directory"));
  QCOMPARE(dialog.lbdir->text(), dir_->path() + QLatin1Char('/'));
  dialog.show();
  // right() is the last pixel inside the label, so adding 1 gives its edge and 5 the gap. A label
  // at x 10 with width 100 ends at 109 and puts the edit at 115.
  QCOMPARE(dialog.edtdir->x(), dialog.lbdir->geometry().right() + 1 + 5);
  // In a dialog 400 wide with a label of 100, the edit gets 255.
  QCOMPARE(dialog.edtdir->width(), dialog.width() - dialog.lbdir->width() - 45);
  dialog.edtdir->setText(name);
  dialog.btnok->click();
  QCOMPARE(messages_->shown, message.isEmpty() ? QStringList() : QStringList{message});
  // The dialog is shown, not executed. A refused click leaves result() at its starting value,
  // which for a QDialog equals Rejected.
  QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
  if (message.isEmpty()) QCOMPARE(dialog.Result(), name.trimmed());
}

void TestProjectTree::newDirectoryCommandCreatesAndShows() {
  write(QStringLiteral("lib/x.php"));
  openProject();
  node(QStringLiteral("lib"))->setExpanded(true);
  select(node(QStringLiteral("lib/x.php")));
  answerDialog<Tfnewdir>([this](Tfnewdir* dialog) {
    // For a selected file the new directory goes into the file's folder, shown with a slash at the
    // end.
    QCOMPARE(dialog->lbdir->text(), path(QStringLiteral("lib/")));
    // A name with a slash creates both levels at once. In the tree only the upper one is checked,
    // since made itself has not been expanded.
    dialog->edtdir->setText(QStringLiteral("made/deeper"));
    dialog->btnok->click();
  });
  commands()->NewDirectory();
  QVERIFY(QFileInfo(path(QStringLiteral("lib/made/deeper"))).isDir());
  QVERIFY(node(QStringLiteral("lib"))->isExpanded());
  QVERIFY(node(QStringLiteral("lib/made")));
  QVERIFY(messages_->shown.isEmpty());
}

void TestProjectTree::refreshReadsTheDisk() {
  write(QStringLiteral("a.php"));
  openProject();
  // Written after the project was read, so the tree can know it only through Refresh(). The
  // selected a.php makes the root the folder to read.
  write(QStringLiteral("b.php"));
  select(node(QStringLiteral("a.php")));
  commands()->Refresh();
  QVERIFY(node(QStringLiteral("b.php")));
}

void TestProjectTree::openDirectoryOpensTheBaseFolder() {
  write(QStringLiteral("lib/x.php"));
  openProject();
  node(QStringLiteral("lib"))->setExpanded(true);
  select(node(QStringLiteral("lib/x.php")));
  commands()->OpenDirectory();
  select(view()->topLevelItem(0));
  commands()->OpenDirectory();
  QCOMPARE(desktop_->opened, (QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("lib/"))),
                                          QUrl::fromLocalFile(dir_->path() + QLatin1Char('/'))}));
}

// Creates the application object that widgets need and runs the slots. The class with Q_OBJECT is
// defined in this source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestProjectTree)
#include "tst_project_tree.moc"
