/*
 * Clicks toolbar buttons in a shown window and compares the document's text and selection
 * afterwards. For each test, init builds the tabs, the toolbar, the file manager and the commands
 * anew, and cleanup takes them down in the reverse order of dependence. A test usually opens a
 * document, selects a range and clicks, through the three helpers of those names. Dialogs are
 * answered by objects that are loaded with their answers before the click. The tests call
 * UpdateActions themselves after a document is opened or closed, then look at the toolbar's state.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/html_commands.h"
#include "html/html_toolbar.h"
#include "html/insert_image_dialog.h"
#include "html/insert_link_dialog.h"
#include "html/often_box.h"
#include "support/file_bytes.h"
#include "support/modal_script.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The HTML toolbar with its markup commands, below real editors in a window of the test's own:
// what each button puts into the document and selects, its image and link dialogs answered as
// a user would, and when the toolbar can be used.
class TestHtmlToolbar : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init and cleanup around each test and around each row of a data-driven one, so
  // no row sees what another left behind.
  void init();
  void cleanup();

  void hintsAndHiddenButtons_data();
  void hintsAndHiddenButtons();
  void enabledExactlyWithAnActiveEditor();
  void buttonsWithoutAnEditorDoNothing();
  void buttonResult_data();
  void buttonResult();
  void boldTwiceWrapsAgain();
  void softEnterBreaksAndIndents();
  void tagDialogs_data();
  void tagDialogs();
  void linkDialogCentresOnTheScreen();

 private:
  // Null while no document is open, which buttonsWithoutAnEditorDoNothing relies on.
  Tfeditor* editor() const { return files_->ActiveEditor(); }
  // Looks the button up by its object name, at any depth below the toolbar; null if there is none.
  QToolButton* button(const QString& name) const;
  // A new document, or the saved file `path`, holding `text`; the panel enabled for it.
  void openDocument(const QString& text, const QString& path = QString());
  // Selects the characters from..to (ASCII offsets); from == to puts the caret there.
  void select(int from, int to);
  void click(const QString& name);

  // Members are destroyed from the last to the first, so the order of these declarations gives the
  // same teardown as cleanup. Keep the two in step when adding one.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
  std::unique_ptr<QWidget> window_;
  // The window owns the tabs and the toolbar through its layout, so these plain pointers are valid
  // only from init to cleanup.
  QTabWidget* pcmain_ = nullptr;
  THtmlToolbar* plfastbar_ = nullptr;
  std::unique_ptr<TFileManager> files_;
  THtmlCommands* commands_ = nullptr;  // owned by the window
};

void TestHtmlToolbar::init() {
  // Comes first, so that everything built below starts with the fresh configuration.
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // Both exist before the window and outlive it in cleanup, so they are there for as long as any
  // of its widgets.
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
  // The editors' tabs with the toolbar below them, as the main window places them.
  window_ = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window_.get());
  // Created without a parent; adding the two widgets to the window's layout below makes them its
  // children. The stretch of 1 gives spare height to the tabs.
  pcmain_ = new QTabWidget;
  plfastbar_ = new THtmlToolbar;
  layout->addWidget(pcmain_, 1);
  layout->addWidget(plfastbar_);
  files_ = std::make_unique<TFileManager>(pcmain_, nullptr, window_.get());
  commands_ = new THtmlCommands(plfastbar_, files_.get(), window_.get());
  // No document is open yet, so this leaves the toolbar disabled, which
  // enabledExactlyWithAnActiveEditor checks first.
  commands_->UpdateActions();
  window_->resize(1200, 700);
  window_->show();
  // isVisible() is true only once the window is shown, and the mouse clicks need laid-out buttons,
  // so the tests start after the window has appeared.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestHtmlToolbar::cleanup() {
  // The file manager was given the tabs and the window as plain pointers, so it goes while both
  // still exist. The folder goes last, when no editor is left that shows a file from it.
  files_.reset();
  window_.reset();
  dialogs_.reset();
  messages_.reset();
  dir_.reset();
}

QToolButton* TestHtmlToolbar::button(const QString& name) const {
  return plfastbar_->findChild<QToolButton*>(name);
}

// With a path the text is first written to disk and then opened, so that the document has a file
// name from which a base folder can be taken. QVERIFY returns only from the function it stands in:
// a failed check here fails the test and ends this helper, not the caller.
void TestHtmlToolbar::openDocument(const QString& text, const QString& path) {
  if (path.isEmpty()) {
    files_->NewFile();
  } else {
    // The test folder starts empty, so the document's own folder has to be made before the file
    // can be written.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(WriteBytes(path, text.toUtf8()));
    QVERIFY(files_->OpenFile(path));
  }
  QVERIFY(editor());
  editor()->SetText(text);
  commands_->UpdateActions();
  QVERIFY(plfastbar_->isEnabled());
}

// SCI_SETSEL puts the anchor at the first position and the caret at the second. Both are byte
// positions in the UTF-8 text, so a caller with other than ASCII text converts its offsets first,
// as buttonResult does.
void TestHtmlToolbar::select(int from, int to) {
  editor()->SynEditor()->SendScintilla(QsciScintilla::SCI_SETSEL, from, to);
}

void TestHtmlToolbar::click(const QString& name) {
  QToolButton* target = button(name);
  QVERIFY2(target, qPrintable(name));
  // A disabled button would swallow the click, and the test would then fail later on the text,
  // with a less clear message.
  QVERIFY(target->isEnabled());
  QTest::mouseClick(target, Qt::LeftButton);
}

// The hint of btnspace has no semicolon, while the text that the button inserts does; the rows of
// buttonResult_data check the latter.
void TestHtmlToolbar::hintsAndHiddenButtons_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<bool>("usable");  // shown and enabled while an editor is active
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"btnbold", "Bold", true},
      {"btnitalic", "Italic", true},
      {"btnunderline", "Underline", true},
      {"btndotlist", "Dot List", true},
      {"btnnumericlist", "Numeric List", true},
      {"btnalignleft", "Indent the HTML code", true},
      {"btnaligncenter", "Unindent the HTML code", true},
      {"btnselectfont", "Font Tag", true},
      {"btninsertimg", "Insert Image", true},
      {"btntr", "Insert Link", true},
      {"btntb", "Insert Table", true},
      {"btntd", "<td></td>", true},
      {"btndiv", "<div></div>", true},
      {"btnbr", "<br>", true},
      {"btnspace", "&nbsp", true},
      {"btncolor", "Select Color", true},
      {"btnoften", "Edit Items", true},
      {"btnenter", "Soft Enter", true},
      {"btnbm0", "Bookmark 0", false},
      {"btnbm9", "Bookmark 9", false},
  };
  // Each row is named after its button, so a failure shows at once which one it was.
  for (const auto& [name, hint, usable] : rows) {
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(hint) << usable;
  }
}

void TestHtmlToolbar::hintsAndHiddenButtons() {
  QFETCH(QString, name);
  QFETCH(QString, hint);
  QFETCH(bool, usable);
  // An open document is needed because a button in a disabled panel counts as disabled too, and
  // the usable rows would fail.
  openDocument(QStringLiteral("x"));
  QToolButton* target = button(name);
  QVERIFY(target);
  QCOMPARE(target->toolTip(), hint);
  // The bookmark buttons are on the panel but never shown.
  const bool bookmarkSlot = name.startsWith(QLatin1String("btnbm"));
  QCOMPARE(target->isVisible(), !bookmarkSlot);
  QCOMPARE(target->isEnabled(), usable);
  QCOMPARE(plfastbar_->cmboften->toolTip(), QStringLiteral("Insert selected text"));
}

void TestHtmlToolbar::enabledExactlyWithAnActiveEditor() {
  QVERIFY(!plfastbar_->isEnabled());
  // isEnabled() is false for a child as long as its parent is disabled, so checks on single
  // controls cover the panel above them as well.
  QVERIFY(!plfastbar_->btnbookmarks->isEnabled());
  files_->NewFile();
  commands_->UpdateActions();
  QVERIFY(plfastbar_->isEnabled());
  QVERIFY(plfastbar_->btnbold->isEnabled() && plfastbar_->cmboften->isEnabled());
  files_->CloseActive();
  commands_->UpdateActions();
  QVERIFY(!plfastbar_->isEnabled());
}

void TestHtmlToolbar::buttonsWithoutAnEditorDoNothing() {
  // Even a click that reaches a button (the panel forced on) finds no editor and opens nothing.
  plfastbar_->setEnabled(true);
  // Has no steps and only counts the dialogs that open.
  TModalScript script;
  for (const char* name :
       {"btnbold", "btndotlist", "btntb", "btnbr", "btninsertimg", "btntr", "btnenter"}) {
    button(QLatin1String(name))->click();
  }
  // Lets the event loop run for a moment, so that a dialog opened by a delayed call would be
  // counted too.
  QTest::qWait(50);
  QCOMPARE(script.opened, 0);
  QCOMPARE(dialogs_->filterOffers.size(), 0);
  QVERIFY(!editor());
}

// The offsets from and to count characters of text, and crlf has to agree with the breaks written
// in text and result. The column selected is the selection after the click: bold, italic and
// underline leave the new markup selected with its tags, the other buttons leave nothing selected.
void TestHtmlToolbar::buttonResult_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<bool>("crlf");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("selected");

  const auto row = [](const char* tag, const char* name, const QString& text, int from, int to,
                      bool crlf, const QString& result, const QString& selected) {
    QTest::newRow(tag) << QString::fromLatin1(name) << text << from << to << crlf << result
                       << selected;
  };
  // Characters 2 to 6 of "a word b" are "word"; the tags go around them and the spaces on both
  // sides stay.
  row("bold on a word", "btnbold", "a word b", 2, 6, false, "a <b>word</b> b", "<b>word</b>");
  row("bold, nothing selected", "btnbold", "ab", 1, 1, false, "a<b></b>b", "<b></b>");
  // One character but two bytes: 0..1 becomes the byte range 0..2, and a range not converted would
  // cut the letter in half.
  row("bold on non-ASCII", "btnbold", "é ü", 0, 1, false, "<b>é</b> ü", "<b>é</b>");
  row("italic on a word", "btnitalic", "word", 0, 4, false, "<i>word</i>", "<i>word</i>");
  row("italic, nothing selected", "btnitalic", "", 0, 0, false, "<i></i>", "<i></i>");
  row("underline on a word", "btnunderline", "x word", 2, 6, false, "x <u>word</u>", "<u>word</u>");
  row("underline, nothing selected", "btnunderline", "", 0, 0, false, "<u></u>", "<u></u>");
  row("dot list on two lines", "btndotlist", "a\nb", 0, 3, false,
      "<ul>\n\t<li>a</li>\n\t<li>b</li>\n</ul>\n", "");
  // The selection takes in the final break. It ends the line "b" and adds no item, and the one
  // break after </ul> is the list's own.
  row("dot list with an empty line", "btndotlist", "a\n\nb\n", 0, 5, false,
      "<ul>\n\t<li>a</li>\n\t<li></li>\n\t<li>b</li>\n</ul>\n", "");
  row("dot list, nothing selected", "btndotlist", "", 0, 0, false,
      "<ul>\n\t<li>Item1 ... </li>\n\t<li>Item2 ... </li>\n\t<li>Item3 ... </li>\n</ul>\n", "");
  // "\r" and "\n" count as a character each, so 0..6 is the whole text.
  row("numeric list in a CR LF document", "btnnumericlist", "a\r\nb\r\n", 0, 6, true,
      "<ol>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n</ol>\r\n", "");
  row("numeric list, nothing selected", "btnnumericlist", "", 0, 0, false,
      "<ol>\n\t<li>Item1 ... </li>\n\t<li>Item2 ... </li>\n\t<li>Item3 ... </li>\n</ol>\n", "");
  row("indent", "btnalignleft", "p", 0, 1, false, "<blockquote>\np\n</blockquote>\n", "");
  row("indent, nothing selected", "btnalignleft", "", 0, 0, false,
      "<blockquote>\n\n</blockquote>\n", "");
  row("unindent", "btnaligncenter", "p", 0, 1, false, "</blockquote>\np\n<blockquote>\n", "");
  row("table", "btntb", "x", 0, 1, false,
      "<table id=\"tableid\" border=\"1\" width=\"100\">\n<tr>\n<td>\nx\n</td>\n</tr>\n</table>\n",
      "");
  row("table, nothing selected, CR LF", "btntb", "", 0, 0, true,
      "<table id=\"tableid\" border=\"1\" width=\"100\">\r\n<tr>\r\n<td>\r\n\r\n</td>\r\n</tr>\r\n"
      "</table>\r\n",
      "");
  // Wraps as bold does, but leaves nothing selected, so a second click would not wrap the same
  // text again.
  row("td", "btntd", "a b", 0, 1, false, "<td>a</td> b", "");
  row("td, nothing selected", "btntd", "ab", 2, 2, false, "ab<td></td>", "");
  row("div", "btndiv", "a b", 2, 3, false, "a <div>b</div>", "");
  row("div, nothing selected", "btndiv", "", 0, 0, false, "<div></div>", "");
  // Here the selected text is replaced and not wrapped: the space between "a" and "b" is gone.
  row("br replaces the selection", "btnbr", "a b", 1, 2, false, "a<br>b", "");
  row("br, nothing selected", "btnbr", "ab", 1, 1, false, "a<br>b", "");
  row("space replaces the selection", "btnspace", "a-b", 1, 2, false, "a&nbsp;b", "");
  row("space, nothing selected", "btnspace", "", 0, 0, false, "&nbsp;", "");
}

void TestHtmlToolbar::buttonResult() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(bool, crlf);
  openDocument(QString());
  // The line break is set before the text goes in, so the document is already a CR LF one when the
  // button asks for its breaks.
  if (crlf) editor()->SetLineBreak(TLineBreak::CrLf);
  editor()->SetText(text);
  // Offsets count characters; Scintilla counts UTF-8 bytes.
  select(text.left(from).toUtf8().size(), text.left(to).toUtf8().size());
  click(name);
  QTEST(editor()->Text(), "result");
  QTEST(editor()->SelectedText(), "selected");
  QVERIFY(editor()->IsModified());
}

// The second click wraps what the first one left selected, tags included. The button adds tags
// each time and does not take existing ones off.
void TestHtmlToolbar::boldTwiceWrapsAgain() {
  openDocument(QStringLiteral("one"));
  select(0, 3);
  click(QStringLiteral("btnbold"));
  click(QStringLiteral("btnbold"));
  QCOMPARE(editor()->Text(), QStringLiteral("<b><b>one</b></b>"));
  QCOMPARE(editor()->SelectedText(), editor()->Text());
  // One step back undoes exactly one click, so replacing the selection counts as a single change.
  editor()->Undo();
  QCOMPARE(editor()->Text(), QStringLiteral("<b>one</b>"));
}

void TestHtmlToolbar::softEnterBreaksAndIndents() {
  openDocument(QStringLiteral("  <p>\nnext"));
  // Five characters, "  <p>", stand before the caret, which puts it at the end of the first line.
  select(5, 5);
  click(QStringLiteral("btnenter"));
  // The new line takes over the two spaces that the line above starts with, and the old break
  // before "next" stays. The text is polled because it may change only after the click has
  // returned.
  QTRY_COMPARE(editor()->Text(), QStringLiteral("  <p>\n  \nnext"));
  QCOMPARE(editor()->CaretPos(), QPoint(3, 2));
}

// The document is DIR/site/page.php when saved is true. Its text is "xSELy" with "SEL" selected:
// an image tag takes the place of the selection, a link goes around it.
void TestHtmlToolbar::tagDialogs_data() {
  QTest::addColumn<QString>("name");  // the button
  QTest::addColumn<bool>("saved");
  QTest::addColumn<QString>("picked");      // below the test folder; empty: nothing picked
  QTest::addColumn<QStringList>("fields");  // border, width, height / target, class
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("result");  // DIR stands for the test folder

  // Empty fields still need their places, as the test reads three of them for an image and two for
  // a link without checking the length.
  const QStringList noImageFields{"", "", ""};
  QTest::newRow("image: only the image, in a subfolder")
      << "btninsertimg" << true << "site/img/a b.png" << noImageFields << true
      << "x<img src=\"img/a b.png\">y";
  // From DIR/site/ the way to DIR/pics/a.png leads one folder up, hence "../pics/a.png".
  QTest::newRow("image: beside the document's folder")
      << "btninsertimg" << true << "pics/a.png" << QStringList{"3", "10", "20"} << true
      << "x<img src=\"../pics/a.png\" border=\"3\" width=\"10\" height=\"20\">y";
  // Without a saved document there is no folder to start from, so the path stays whole.
  QTest::newRow("image: never saved, full path")
      << "btninsertimg" << false << "pics/a.png" << noImageFields << true
      << "x<img src=\"DIR/pics/a.png\">y";
  QTest::newRow("image: every field empty")
      << "btninsertimg" << true << "" << noImageFields << true << "x<img>y";
  // A file is picked and a border typed before Cancel is clicked, so the row shows that filled
  // fields are dropped and the selection stays.
  QTest::newRow("image: cancel") << "btninsertimg" << true << "site/a.png"
                                 << QStringList{"1", "", ""} << false << "xSELy";

  const QStringList noLinkFields{"", ""};
  QTest::newRow("link: below the document's folder")
      << "btntr" << true << "site/docs/x/b.html" << noLinkFields << true
      << "x<a href=\"docs/x/b.html\">SEL</a>y";
  QTest::newRow("link: target and class")
      << "btntr" << true << "site/b.html" << QStringList{"_blank", "nav"} << true
      << "x<a href=\"b.html\" target=\"_blank\" class=\"nav\">SEL</a>y";
  QTest::newRow("link: never saved, full path")
      << "btntr" << false << "b.html" << noLinkFields << true << "x<a href=\"DIR/b.html\">SEL</a>y";
  QTest::newRow("link: every field empty")
      << "btntr" << true << "" << noLinkFields << true << "x<a>SEL</a>y";
  QTest::newRow("link: cancel") << "btntr" << true << "b.html" << noLinkFields << false << "xSELy";
}

void TestHtmlToolbar::tagDialogs() {
  QFETCH(QString, name);
  QFETCH(bool, saved);
  QFETCH(QString, picked);
  QFETCH(QStringList, fields);
  QFETCH(bool, ok);
  QFETCH(QString, result);
  // Resolves symbolic links in the temporary path, so that the document, the picked file and the
  // expected text all spell the folder the same way.
  const QString folder = QDir(dir_->path()).canonicalPath();
  openDocument(QStringLiteral("xSELy"),
               saved ? folder + QStringLiteral("/site/page.php") : QString());
  select(1, 4);
  const QString pickedPath = picked.isEmpty() ? QString() : folder + QLatin1Char('/') + picked;
  // Queued before the click, because the file dialog is asked for while the tag dialog is still
  // open.
  dialogs_->openAnswers << pickedPath;

  TModalScript script;
  QString shownPath;
  // The step has to be set up before the click, since a modal dialog can hold up the test until it
  // is closed. The lambda uses the locals by reference, which is fine as the test waits for Done()
  // before it returns.
  script.then<TFileTagDialog>([&](TFileTagDialog* dialog) {
    // One step serves both dialogs: the cast tells which one opened, and the name field and the
    // two closing buttons come from their common base.
    if (auto* image = qobject_cast<Tfinsertimage*>(dialog)) {
      QTest::mouseClick(image->btnselimage, Qt::LeftButton);
      image->cmbimgborder->setEditText(fields[0]);
      image->edtw->setText(fields[1]);
      image->edth->setText(fields[2]);
    } else if (auto* link = qobject_cast<Tfinsert_link*>(dialog)) {
      QTest::mouseClick(link->btnselecthtml, Qt::LeftButton);
      link->cmbtarget->setEditText(fields[0]);
      link->cmbclass->setEditText(fields[1]);
    }
    // Read before the closing click, while the dialog surely exists, and compared after the
    // script: a QCOMPARE in the lambda would return only from the lambda.
    shownPath = dialog->edtfilename->text();
    QTest::mouseClick(ok ? dialog->btnok : dialog->btncancel, Qt::LeftButton);
  });
  click(name);
  QTRY_VERIFY(script.Done());
  // The open dialog offers every file.
  QCOMPARE(dialogs_->filterOffers, QList<QStringList>{QStringList{QString()}});
  // The field shows the full path as picked; it is made relative to the document only in the tag.
  QCOMPARE(shownPath, pickedPath);
  QCOMPARE(editor()->Text(), QString(result).replace(QLatin1String("DIR"), folder));
}

// The dialog is built but never shown, so its place must already be set by the constructor. It is
// centred on the free area of the screen that holds its parent window, not on the window.
void TestHtmlToolbar::linkDialogCentresOnTheScreen() {
  Tfinsert_link dialog(QString(), window_.get());
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Insert Link"));
  QCOMPARE(dialog.cmbtarget->itemText(0), QStringLiteral("_blank"));
  QCOMPARE(dialog.cmbtarget->itemText(1), QStringLiteral("parent"));
  // The list offers targets but none is chosen at the start, so the field is empty until the user
  // fills it.
  QCOMPARE(dialog.cmbtarget->currentText(), QString());
  const QRect screen = window_->screen()->availableGeometry();
  QCOMPARE(QRect(dialog.pos(), dialog.size()).center(), screen.center());
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestHtmlToolbar)
#include "tst_html_toolbar.moc"
