/*
 * Works a real Tfpathmappings through its table and buttons and reads the outcome from the cells,
 * the focus, the dialog result and Mappings(). Messages and folder pickers are answered by
 * scripted objects, which a test sets up before the click that needs them. Most tests use the
 * dialog directly, while the cancel test goes through ShowPathMappingsDialog, which blocks until
 * the dialog closes. Where an effect arrives through the event loop, the tests poll for it before
 * they send the next key.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "project/path_mapping_dialog.h"
#include "support/modal_script.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"

namespace {

QString Cell(const Tfpathmappings& dialog, int row, int column) {
  const QTableWidgetItem* item = dialog.sgmappings->item(row, column);
  return item ? item->text() : QStringLiteral("<none>");
}

// Types `text` key by key into whatever has the focus (the first key may open a cell's editor)
// and ends the edit with Enter, which the cell takes when the event loop runs next.
void TypeAndEnter(const QString& text) {
  // The focus is looked up again for each character: the first key goes to the table and opens the
  // editor, and the rest must go to that editor.
  for (const QChar character : text) {
    QTest::keyClicks(QApplication::focusWidget(), QString(character));
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace

// The path mappings dialog, shown offscreen and worked with the keyboard as a user would.
class TestPathMappingDialog : public QObject {
  Q_OBJECT

 private slots:
  void showsTheMappingsGiven() {
    Tfpathmappings dialog({{"/srv/app", "/home/ada/app"}, {"/srv/lib", "/home/ada/lib"}});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Path Mappings"));
    QCOMPARE(dialog.sgmappings->horizontalHeaderItem(0)->text(),
             QStringLiteral("Folder on the server"));
    QCOMPARE(dialog.sgmappings->horizontalHeaderItem(1)->text(), QStringLiteral("Folder here"));
    QCOMPARE(dialog.sgmappings->rowCount(), 2);
    QCOMPARE(Cell(dialog, 1, 0), QStringLiteral("/srv/lib"));
    QCOMPARE(Cell(dialog, 1, 1), QStringLiteral("/home/ada/lib"));
    QVERIFY(dialog.btnremove->isEnabled());
    QCOMPARE(dialog.Mappings(),
             (QList<TFolderMapping>{{"/srv/app", "/home/ada/app"}, {"/srv/lib", "/home/ada/lib"}}));
  }

  void aPairAddedWithTheKeyboard() {
    TScriptedMessages messages;
    Tfpathmappings dialog(QList<TFolderMapping>{});
    dialog.show();
    // focusWidget() is null until the window is active, and the typing below depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!dialog.btnremove->isEnabled());
    QVERIFY(!dialog.btnbrowse->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(dialog.sgmappings->rowCount(), 1);  // a mnemonic clicks after a moment
    QVERIFY(dialog.btnremove->isEnabled());
    // No cell is chosen first: adding a row must leave its server cell current and the table
    // focused, or this text would not land in cell 0, 0.
    TypeAndEnter(QStringLiteral("/var/www/html"));
    QTRY_COMPARE(Cell(dialog, 0, 0), QStringLiteral("/var/www/html"));
    // The closing editor hands the focus back to the table a little later. Without this wait the
    // next text could still go to the old editor.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.sgmappings);
    QTest::keyClick(dialog.sgmappings, Qt::Key_Right);
    TypeAndEnter(QStringLiteral("/home/ada/shop"));
    QTRY_COMPARE(Cell(dialog, 0, 1), QStringLiteral("/home/ada/shop"));
    QTRY_COMPARE(QApplication::focusWidget(), dialog.sgmappings);
    // With no editor open the table does not use up Return, so the key reaches the dialog.
    QTest::keyClick(dialog.sgmappings, Qt::Key_Return);  // the default button
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(dialog.Mappings(), (QList<TFolderMapping>{{"/var/www/html", "/home/ada/shop"}}));
  }

  void okStaysOpenOnAProblem_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("column");
    QTest::newRow("relative server folder")
        << "www"
        << "/home/ada"
        << "The folder on the server must be an absolute path, starting with /: www" << 0;
    QTest::newRow("no local folder") << "/srv"
                                     << ""
                                     << "Please enter the folder here." << 1;
    QTest::newRow("server folder twice")
        << "/srv/app/"
        << "/home/b"
        << "The folder on the server /srv/app is mapped twice, in rows 1 and 2." << 0;
  }
  void okStaysOpenOnAProblem() {
    QFETCH(QString, server);
    QFETCH(QString, local);
    QFETCH(QString, message);
    QFETCH(int, column);
    TScriptedMessages messages;
    // The first row is valid by itself and the second comes from the data, so the problem is
    // expected in row 1. With /srv/app/ as the second server folder, the two rows clash although
    // only one has the slash.
    Tfpathmappings dialog({{"/srv/app", "/home/a"}, {server, local}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Starts away from the faulty row, so that the check of the current cell proves the dialog
    // moved there.
    dialog.sgmappings->setCurrentCell(0, 0);
    dialog.btnok->click();
    QCOMPARE(messages.shown, QStringList{message});
    QVERIFY(dialog.isVisible());
    // A dialog that was never finished also reports Rejected, so it is the visibility check above
    // that shows it stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.sgmappings->currentRow(), 1);
    QCOMPARE(dialog.sgmappings->currentColumn(), column);
  }

  void removeTakesTheCurrentRow() {
    Tfpathmappings dialog({{"/a", "/1"}, {"/b", "/2"}, {"/c", "/3"}});
    dialog.sgmappings->setCurrentCell(1, 1);
    dialog.btnremove->click();
    QCOMPARE(dialog.Mappings(), (QList<TFolderMapping>{{"/a", "/1"}, {"/c", "/3"}}));
    QCOMPARE(dialog.sgmappings->currentRow(), 1);  // the next row becomes current
    // This click takes /c, which had moved up to index 1. It was the last row, so the next click
    // only works if /a has become current by then.
    dialog.btnremove->click();
    dialog.btnremove->click();
    QCOMPARE(dialog.sgmappings->rowCount(), 0);
    QVERIFY(!dialog.btnremove->isEnabled());
  }

  void browsePicksTheFolderHere() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TScriptedFileDialogs dialogs;
    // One answer is used for each click on Browse, and the empty one means the picker was
    // cancelled.
    dialogs.directoryAnswers = {folder.path(), ""};
    Tfpathmappings dialog(QList<TFolderMapping>{{"/srv/app", "/home/ada/old"}});
    // The current cell is in the server column, yet the picked folder must go to column 1 of that
    // row.
    dialog.sgmappings->setCurrentCell(0, 0);
    dialog.btnbrowse->click();
    QCOMPARE(Cell(dialog, 0, 1), folder.path());
    dialog.btnbrowse->click();  // cancelled: the cell keeps its text
    QCOMPARE(Cell(dialog, 0, 1), folder.path());
    // Each picker starts from what the local cell holds at that moment, so the second start is the
    // folder picked by the first click.
    QCOMPARE(dialogs.directoryStarts, (QStringList{"/home/ada/old", folder.path()}));
  }

  void cancelKeepsTheMappings() {
    QList<TFolderMapping> mappings{{"/srv", "/home"}};
    TModalScript script;
    // The steps are registered before the call below, because that call does not return until the
    // dialog is closed. Done() then confirms that they ran.
    script.then<Tfpathmappings>([](Tfpathmappings* dialog) {
      dialog->btnremove->click();
      dialog->btncancel->click();
    });
    QVERIFY(!ShowPathMappingsDialog(mappings));
    QVERIFY(script.Done());
    QCOMPARE(mappings, (QList<TFolderMapping>{{"/srv", "/home"}}));
  }
};

QTEST_MAIN(TestPathMappingDialog)
#include "tst_path_mapping_dialog.moc"
