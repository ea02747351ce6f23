/*
 * Tests the font tag feature from the inside out: first the plain functions for the tag, the
 * histories and the readable text colour, then the custom colours file, and last the dialog that
 * joins them. The tests share state through files in the user data folder, which init renews
 * before each data row. Many tests therefore write a file, create the dialog, which reads the
 * histories as it is built, close it, and read the file again.
 */
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/config_dir.h"
#include "base/text_list_file.h"
#include "html/color_picker.h"
#include "html/custom_colors.h"
#include "html/font_tag.h"
#include "html/select_font_dialog.h"
#include "support/color_dialog_answer.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The font tag builder: the tag, the histories of its four boxes, its colour box, and the
// colour dialog with the custom colours file.
class TestFontTag : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every data row as well, so a history stored by the OK row is gone when the Cancel
  // row starts.
  void init() { FreshConfigDir(); }

  void buildFontTag_data();
  void buildFontTag();
  void rememberHistoryEntry_data();
  void rememberHistoryEntry();
  void readableTextColor_data();
  void readableTextColor();

  void readCustomColors_data();
  void readCustomColors();
  void writeCustomColorsSkipsBlack();
  void pickColorShowsAndStoresTheCustomColors_data();
  void pickColorShowsAndStoresTheCustomColors();

  void dialogStartsWithStoredItemsAndEmptyBoxes();
  void closingStoresTheTexts_data();
  void closingStoresTheTexts();
  void historyKeepsTen();
  void existingEntryIsNotMoved();
  void boxWithoutItemsLeavesItsFileAlone();
  void colorButtonSetsTextAndBackground_data();
  void colorButtonSetsTextAndBackground();
  void colorButtonRefusesABadColorText();
  void choosingAColorItemPaintsTheBox();

 private:
  // The name is joined to the folder with nothing in between, so UserDataDir() has to end with a
  // separator.
  static QString history(const char* name) { return UserDataDir() + QLatin1String(name); }
};

void TestFontTag::buildFontTag_data() {
  QTest::addColumn<QStringList>("boxes");  // face, color, size, class
  QTest::addColumn<QString>("tag");
  // An empty box adds no attribute at all, not an empty one. Four empty boxes leave the bare tag.
  QTest::newRow("all empty") << QStringList{"", "", "", ""} << "<font>";
  QTest::newRow("face before size")
      << QStringList{"Arial", "", "3", ""} << "<font face=\"Arial\" size=\"3\">";
  QTest::newRow("color only") << QStringList{"", "#ff0000", "", ""} << "<font color=\"#ff0000\">";
  QTest::newRow("all, in order")
      << QStringList{"Verdana", "red", "+1", "note"}
      << "<font face=\"Verdana\" color=\"red\" size=\"+1\" class=\"note\">";
  // The text is neither trimmed nor escaped: the blanks and the inner double quote reach the tag
  // unchanged.
  QTest::newRow("taken as typed") << QStringList{" a\"b ", "", "", ""} << "<font face=\" a\"b \">";
}

void TestFontTag::buildFontTag() {
  QFETCH(QStringList, boxes);
  QFETCH(QString, tag);
  // The four values are plain strings, so the compiler cannot notice a wrong order. It has to be
  // face, color, size, class.
  QCOMPARE(BuildFontTag({boxes[0], boxes[1], boxes[2], boxes[3]}), tag);
}

void TestFontTag::rememberHistoryEntry_data() {
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("expected");
  const QStringList ten{"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
  QTest::newRow("new first") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
  QTest::newRow("empty text") << QStringList{"a"} << "" << QStringList{"a"};
  QTest::newRow("blank text is a text") << QStringList{"a"} << " " << QStringList{" ", "a"};
  // A text that is already in the list leaves the list as it is. It does not move to the front.
  QTest::newRow("existing stays") << QStringList{"a", "b"} << "b" << QStringList{"a", "b"};
  QTest::newRow("case counts") << QStringList{"a"} << "A" << QStringList{"A", "a"};
  // The new text takes the first place and f0 to f8 follow. The last entry, f9, falls out.
  QTest::newRow("ten kept, oldest dropped") << ten << "new" << (QStringList{"new"} + ten.mid(0, 9));
  // A list that is already too long is cut as well: of its twelve entries f9, x and y go, and z
  // with f0 to f8 makes ten.
  QTest::newRow("longer list cut to ten")
      << (ten + QStringList{"x", "y"}) << "z" << (QStringList{"z"} + ten.mid(0, 9));
}

void TestFontTag::rememberHistoryEntry() {
  QFETCH(QStringList, items);
  QFETCH(QString, text);
  QFETCH(QStringList, expected);
  QCOMPARE(RememberFontHistoryEntry(items, text), expected);
}

void TestFontTag::readableTextColor_data() {
  QTest::addColumn<uint>("background");
  QTest::addColumn<uint>("text");
  QTest::newRow("black") << 0u << 0xFFFFFFu;
  // Blue sits in the high byte, so 0x800000 is navy and 0x0000FF in the next row is red. Both are
  // dark enough to need white text.
  QTest::newRow("navy") << 0x800000u << 0xFFFFFFu;
  QTest::newRow("red") << 0x0000FFu << 0xFFFFFFu;
  QTest::newRow("white") << 0xFFFFFFu << 0u;
  QTest::newRow("yellow") << 0x00FFFFu << 0u;
  // The no-colour value has bits above the 24 colour bits. It must be treated like white and get
  // black text.
  QTest::newRow("no-colour white") << 0x1FFFFFFFu << 0u;
}

void TestFontTag::readableTextColor() {
  QFETCH(uint, background);
  QFETCH(uint, text);
  QCOMPARE(ReadableTextColor(background), TColor(text));
  // The same background twice gives the same text colour: the choice has no memory.
  QCOMPARE(ReadableTextColor(background), TColor(text));
}

void TestFontTag::readCustomColors_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QList<uint>>("firstSlots");  // the rest stays grey
  const uint grey = kCustomColorGrey;
  // The line number decides the slot. A line that is no number still uses up its slot, which stays
  // grey, so later colours do not move up.
  QTest::newRow("red, then a bad line") << QByteArray("255\nabc\n") << QList<uint>{255, grey};
  QTest::newRow("empty and blank lines")
      << QByteArray("\n  \n65280\r\n") << QList<uint>{grey, grey, 65280};
  // Hex, fraction and exponent forms are all refused. Only the fourth line is a plain decimal
  // number, and it lands in the fourth slot.
  QTest::newRow("decimal only") << QByteArray("0xFF\n12.5\n1e3\n16711680\n")
                                << QList<uint>{grey, grey, grey, 16711680};
  // Higher bits are cut off: -1 has all bits set and 536870911 is 0x1FFFFFFF, so both become
  // 0xFFFFFF.
  QTest::newRow("lowest 24 bits") << QByteArray("-1\n536870911\n")
                                  << QList<uint>{0xFFFFFF, 0xFFFFFF};
  // Reading accepts black, although writing leaves black slots out.
  QTest::newRow("zero is black") << QByteArray("0\n") << QList<uint>{0};
  QTest::newRow("empty file") << QByteArray() << QList<uint>{};
}

void TestFontTag::readCustomColors() {
  QFETCH(QByteArray, file);
  QFETCH(QList<uint>, firstSlots);
  QVERIFY(QDir().mkpath(UserDataDir()));
  WriteBytes(CustomColorsPath(), file);
  const TCustomColors colors = ReadCustomColors(CustomColorsPath());
  // All slots are compared, also those behind the listed ones, so a reader that leaves the rest
  // unset would fail.
  for (size_t i = 0; i < colors.size(); ++i) {
    const uint expected =
        i < size_t(firstSlots.size()) ? firstSlots[qsizetype(i)] : kCustomColorGrey;
    QCOMPARE(colors[i], TColor(expected));
  }
}

void TestFontTag::writeCustomColorsSkipsBlack() {
  TCustomColors colors;
  // Black marks an unused slot when writing. Of the sixteen slots only 1 and 15 give a line: 255,
  // and 0x7D7D7D as decimal 8224125. Grey is written although it is also the default for reading.
  colors.fill(0);
  colors[1] = 255;
  colors[15] = 0x7D7D7D;
  // No UserData folder yet: writing makes it.
  QVERIFY(!QDir(UserDataDir()).exists());
  QString error;
  QVERIFY2(WriteCustomColors(CustomColorsPath(), colors, &error), qPrintable(error));
  QCOMPARE(ReadBytes(CustomColorsPath()), QByteArray("255\n8224125\n"));
  // Read back, the later colour moved up.
  const TCustomColors back = ReadCustomColors(CustomColorsPath());
  QCOMPARE(back[0], TColor(255));
  QCOMPARE(back[1], TColor(0x7D7D7D));

  // More than 16 lines: only the first 16 fill slots.
  QStringList lines;
  for (int i = 1; i <= 20; ++i) lines << QString::number(i);
  QVERIFY(WriteTextLines(CustomColorsPath(), lines));
  QCOMPARE(ReadCustomColors(CustomColorsPath())[15], TColor(16));
}

void TestFontTag::pickColorShowsAndStoresTheCustomColors_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("OK") << true;
  QTest::newRow("Cancel") << false;
}

void TestFontTag::pickColorShowsAndStoresTheCustomColors() {
  QFETCH(bool, ok);
  QVERIFY(QDir().mkpath(UserDataDir()));
  // Gives slot 1 red, slot 2 grey because of the bad line, and slot 3 green. The remaining slots
  // are grey.
  WriteBytes(CustomColorsPath(), "255\nabc\n65280\n");
  TColorDialogAnswer answer(ok ? std::optional<QColor>(QColor(0, 0, 255)) : std::nullopt);
  // The user blackens slot 3 and puts yellow into slot 5.
  answer.whileOpen = [] {
    QColorDialog::setCustomColor(2, Qt::black);
    QColorDialog::setCustomColor(4, Qt::yellow);
  };
  TColor color = 0x0080FF;  // orange
  QCOMPARE(PickColor(color), ok);
  QCOMPARE(answer.opened, 1);
  // The start colour has its bytes swapped on the way to Qt: 0x0080FF means red 255, green 128,
  // blue 0.
  QCOMPARE(answer.startColor, QColor(255, 128, 0));
  QCOMPARE(answer.customColors.size(), 16);
  QCOMPARE(answer.customColors[0], QColor(255, 0, 0));
  QCOMPARE(answer.customColors[1], QColor(125, 125, 125));
  QCOMPARE(answer.customColors[2], QColor(0, 255, 0));
  QCOMPARE(answer.customColors[15], QColor(125, 125, 125));
  // Blue from the dialog becomes 0xFF0000. After Cancel the caller's variable keeps its old value.
  QCOMPARE(color, ok ? TColor(0xFF0000) : TColor(0x0080FF));

  // Stored either way, black slots left out.
  QStringList expected{"255", "8224125", "8224125", "65535"};
  for (int i = 0; i < 11; ++i) expected << QStringLiteral("8224125");
  QCOMPARE(ReadTextLines(CustomColorsPath()), expected);
}

void TestFontTag::dialogStartsWithStoredItemsAndEmptyBoxes() {
  {
    Tfselectfont dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Font"));
    // Creating the dialog is enough to make the folder, which did not exist after init. The files
    // written further down go into it.
    QVERIFY(QDir(UserDataDir()).exists());
    QCOMPARE(dialog.cmbsize->count(), 10);
    QCOMPARE(dialog.cmbsize->itemText(0), QStringLiteral("1"));
    QCOMPARE(dialog.cmbsize->itemText(9), QStringLiteral("10"));
    for (QComboBox* box : {dialog.cmbface, dialog.cmbcolor, dialog.cmbsize, dialog.cmbclass}) {
      QVERIFY2(box->currentText().isEmpty(), qPrintable(box->objectName()));
    }
    QCOMPARE(dialog.FontTag(), QStringLiteral("<font>"));
  }
  // The first dialog is gone by now, so the second one, made after these writes, has to take its
  // items from the files.
  QVERIFY(WriteTextLines(history("fontface.dat"), {"Arial", "Verdana"}));
  QVERIFY(WriteTextLines(history("fontsize.dat"), {"+2"}));
  QVERIFY(WriteTextLines(history("fontclass.dat"), {"a"}));
  Tfselectfont dialog;
  QCOMPARE(dialog.cmbface->count(), 2);
  QCOMPARE(dialog.cmbface->itemText(1), QStringLiteral("Verdana"));
  // A stored size list replaces the ten built-in sizes and is not added to them. The stored
  // entries fill the list only: the edit fields still start empty.
  QCOMPARE(dialog.cmbsize->count(), 1);
  QCOMPARE(dialog.cmbcolor->count(), 0);
  for (QComboBox* box : {dialog.cmbface, dialog.cmbcolor, dialog.cmbsize, dialog.cmbclass}) {
    QVERIFY2(box->currentText().isEmpty(), qPrintable(box->objectName()));
  }
}

void TestFontTag::closingStoresTheTexts_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("OK") << true;
  QTest::newRow("Cancel") << false;
}

void TestFontTag::closingStoresTheTexts() {
  QFETCH(bool, ok);
  Tfselectfont dialog;
  dialog.cmbface->setEditText(QStringLiteral("Verdana"));
  dialog.cmbcolor->setEditText(QStringLiteral("#00ff00"));
  dialog.cmbsize->setEditText(QStringLiteral("3"));  // already an item
  dialog.cmbclass->setEditText(QStringLiteral("note"));
  QCOMPARE(dialog.FontTag(),
           QStringLiteral("<font face=\"Verdana\" color=\"#00ff00\" size=\"3\" class=\"note\">"));
  (ok ? dialog.btnok : dialog.btncancel)->click();
  QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
  QCOMPARE(ReadTextLines(history("fontface.dat")), QStringList{"Verdana"});
  QCOMPARE(ReadTextLines(history("fontcolor.dat")), QStringList{"#00ff00"});
  // The size box started with the built-in ten. As 3 is among them, the order stays, but the whole
  // list is now written to the file.
  QCOMPARE(ReadTextLines(history("fontsize.dat")),
           (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  QCOMPARE(ReadTextLines(history("fontclass.dat")), QStringList{"note"});
}

void TestFontTag::historyKeepsTen() {
  QStringList faces;
  for (int i = 0; i < 10; ++i) faces << QStringLiteral("Face%1").arg(i);
  QVERIFY(QDir().mkpath(UserDataDir()));
  QVERIFY(WriteTextLines(history("fontface.dat"), faces));
  Tfselectfont dialog;
  dialog.cmbface->setEditText(QStringLiteral("Tahoma"));
  // Closes the dialog in code, without its button, and the history must be stored this way too.
  dialog.reject();
  QCOMPARE(ReadTextLines(history("fontface.dat")), QStringList{"Tahoma"} + faces.mid(0, 9));
}

void TestFontTag::existingEntryIsNotMoved() {
  QVERIFY(QDir().mkpath(UserDataDir()));
  QVERIFY(WriteTextLines(history("fontface.dat"), {"Arial", "Verdana", "Tahoma"}));
  Tfselectfont dialog;
  // Picks Verdana from the list instead of typing it. The text is then an existing entry, so
  // accepting must keep the order of the file.
  dialog.cmbface->setCurrentIndex(1);
  QCOMPARE(dialog.cmbface->currentText(), QStringLiteral("Verdana"));
  dialog.accept();
  // The tag can still be read after the dialog was accepted, which a caller needs that asks for it
  // once the dialog has closed.
  QCOMPARE(dialog.FontTag(), QStringLiteral("<font face=\"Verdana\">"));
  QCOMPARE(ReadTextLines(history("fontface.dat")), (QStringList{"Arial", "Verdana", "Tahoma"}));
}

void TestFontTag::boxWithoutItemsLeavesItsFileAlone() {
  // An empty class history stays as it is, byte for byte; no colour file is made.
  QVERIFY(QDir().mkpath(UserDataDir()));
  WriteBytes(history("fontclass.dat"), QByteArray());
  Tfselectfont dialog;
  dialog.reject();
  QCOMPARE(ReadBytes(history("fontclass.dat")), QByteArray());
  QVERIFY(!QFile::exists(history("fontcolor.dat")));
  QVERIFY(!QFile::exists(history("fontface.dat")));
  // The size box has its built-in items, so its file is written even though nothing was typed. The
  // face and colour boxes have neither items nor text and leave no file.
  QVERIFY(QFile::exists(history("fontsize.dat")));
}

void TestFontTag::colorButtonSetsTextAndBackground_data() {
  QTest::addColumn<QString>("boxText");
  QTest::addColumn<QColor>("start");
  QTest::addColumn<QColor>("choice");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QColor>("textColor");
  // The text colour follows the new background: yellow is bright and gets black text, while navy
  // and black in the rows below get white.
  QTest::newRow("empty box starts black")
      << "" << QColor(Qt::black) << QColor(255, 255, 0) << "#ffff00" << QColor(Qt::black);
  QTest::newRow("from the box text")
      << "#FF8000" << QColor(255, 128, 0) << QColor(0, 0, 128) << "#000080" << QColor(Qt::white);
  QTest::newRow("by name") << "red" << QColor(255, 0, 0) << QColor(Qt::black) << "#000000"
                           << QColor(Qt::white);
}

void TestFontTag::colorButtonSetsTextAndBackground() {
  QFETCH(QString, boxText);
  QFETCH(QColor, start);
  QFETCH(QColor, choice);
  QFETCH(QString, result);
  QFETCH(QColor, textColor);
  Tfselectfont dialog;
  dialog.cmbcolor->setEditText(boxText);
  TColorDialogAnswer answer(choice);
  // Returns only after the colour dialog was answered, so the box can be checked directly
  // afterwards.
  dialog.btnselectcolor->click();
  QCOMPARE(answer.opened, 1);
  QCOMPARE(answer.startColor, start);
  QCOMPARE(dialog.cmbcolor->currentText(), result);
  const QPalette palette = dialog.cmbcolor->lineEdit()->palette();
  QCOMPARE(palette.color(QPalette::Base), choice);
  QCOMPARE(palette.color(QPalette::Text), textColor);
  QVERIFY(QFile::exists(CustomColorsPath()));
}

void TestFontTag::colorButtonRefusesABadColorText() {
  TScriptedMessages messages;
  Tfselectfont dialog;
  dialog.cmbcolor->setEditText(QStringLiteral("#zz0000"));
  // The default background depends on the platform's palette, so it is remembered here rather than
  // compared with a fixed colour.
  const QColor before = dialog.cmbcolor->lineEdit()->palette().color(QPalette::Base);
  TColorDialogAnswer answer(QColor(Qt::blue));
  dialog.btnselectcolor->click();
  QCOMPARE(answer.opened, 0);
  QCOMPARE(messages.shown, QStringList{"'#zz0000' is not a valid colour"});
  QCOMPARE(dialog.cmbcolor->currentText(), QStringLiteral("#zz0000"));
  QCOMPARE(dialog.cmbcolor->lineEdit()->palette().color(QPalette::Base), before);
}

void TestFontTag::choosingAColorItemPaintsTheBox() {
  QVERIFY(QDir().mkpath(UserDataDir()));
  QVERIFY(WriteTextLines(history("fontcolor.dat"), {"#ffffff", "#000080", "#1z2233"}));
  TScriptedMessages messages;
  Tfselectfont dialog;
  // Setting the index in code does not emit activated, which Qt sends only for a choice of the
  // user. It is emitted by hand to reach the code that paints the box.
  const auto choose = [&dialog](int index) {
    dialog.cmbcolor->setCurrentIndex(index);
    emit dialog.cmbcolor->activated(index);
    return dialog.cmbcolor->lineEdit()->palette();
  };
  QPalette palette = choose(1);
  QCOMPARE(palette.color(QPalette::Base), QColor(0, 0, 128));
  QCOMPARE(palette.color(QPalette::Text), QColor(Qt::white));
  palette = choose(0);
  QCOMPARE(palette.color(QPalette::Base), QColor(Qt::white));
  QCOMPARE(palette.color(QPalette::Text), QColor(Qt::black));
  // Not a colour: told, and the box keeps its paint.
  palette = choose(2);
  QCOMPARE(messages.shown, QStringList{"'#1z2233' is not a valid colour"});
  // White is the paint of the previous choice, index 0, so the bad entry changed neither colour
  // nor background.
  QCOMPARE(palette.color(QPalette::Base), QColor(Qt::white));
}

QTEST_MAIN(TestFontTag)
#include "tst_font_tag.moc"
