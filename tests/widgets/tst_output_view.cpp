#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "widgets/output_view.h"

namespace {
// `count` lines "line N".
QString Numbered(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("line %1\n").arg(i);
  return text;
}

// Counts a widget's paint events.
class TPaints : public QObject {
 public:
  explicit TPaints(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
};
}  // namespace

// The PHP CLI Output pane's view, shown offscreen and used with real keys and the mouse.
class TestOutputView : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    view_ = std::make_unique<TOutputView>();
    view_->resize(400, 200);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    view_->setFocus();
    QApplication::clipboard()->clear();
  }
  void cleanup() { view_.reset(); }

  // Shift with the arrows and End selects; a character outside the BMP is one step.
  void keysSelectAndCopy_data() {
    QTest::addColumn<QList<int>>("keys");  // all with Shift
    QTest::addColumn<QString>("copied");

    QTest::newRow("three steps over an emoji")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << QStringLiteral("a😀b");
    QTest::newRow("to the end of the line, then into the next")
        << QList<int>{Qt::Key_End, Qt::Key_Right, Qt::Key_Right} << QStringLiteral("a😀bé\nx");
    QTest::newRow("a line down, to its end")
        << QList<int>{Qt::Key_Down, Qt::Key_End} << QStringLiteral("a😀bé\nxyz");
    QTest::newRow("back again after going right")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << QStringLiteral("a");
  }

  void keysSelectAndCopy() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, copied);
    view_->AppendText(QStringLiteral("a😀bé\r\nxyz\n"));
    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
    for (const int key : keys) QTest::keyClick(view_.get(), Qt::Key(key), Qt::ShiftModifier);
    QCOMPARE(view_->SelectedText(), copied);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // A move without Shift drops the selection.
    QTest::keyClick(view_.get(), Qt::Key_Right);
    QCOMPARE(view_->SelectedText(), QString());
  }

  void selectAllCopiesEverything() {
    const QString text = Numbered(100) + QStringLiteral("last 😀");
    view_->AppendText(text);
    QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
  }

  // A drag from the start of one line to the start of another selects the lines between.
  void mouseSelectsLines() {
    view_->AppendText(Numbered(5));
    const int height = int(std::ceil(QFontMetricsF(view_->font()).lineSpacing()));
    QWidget* area = view_->viewport();
    const auto lineStart = [&](int line) { return QPoint(1, 4 + line * height + height / 2); };
    QTest::mousePress(area, Qt::LeftButton, {}, lineStart(1));
    QTest::mouseMove(area, lineStart(3));
    QTest::mouseRelease(area, Qt::LeftButton, {}, lineStart(3));
    QCOMPARE(view_->SelectedText(), QStringLiteral("line 1\nline 2\n"));
    // Shift+click moves the selection's end, keeping where it started.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, lineStart(2));
    QCOMPARE(view_->SelectedText(), QStringLiteral("line 1\n"));
    // A click alone selects nothing.
    QTest::mouseClick(area, Qt::LeftButton, {}, lineStart(4));
    QCOMPARE(view_->SelectedText(), QString());
  }

  // A double click selects the word under the mouse; a drag beyond the lower edge scrolls on.
  void doubleClickAndDragBeyondTheEdge() {
    view_->AppendText(QStringLiteral("first second third\n") + Numbered(100));
    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
    const QFontMetrics metrics(view_->font());
    const int height = int(std::ceil(QFontMetricsF(view_->font()).lineSpacing()));
    QWidget* area = view_->viewport();
    const QPoint onSecond(4 + metrics.horizontalAdvance(QStringLiteral("first se")),
                          4 + height / 2);
    QTest::mouseDClick(area, Qt::LeftButton, {}, onSecond);
    QCOMPARE(view_->SelectedText(), QStringLiteral("second"));

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, 4 + height / 2));
    QTest::mouseMove(area, QPoint(1, area->height() + 20));
    QTRY_VERIFY(view_->FirstVisibleLine() > 3);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(1, area->height() + 20));
    QVERIFY(view_->SelectedText().startsWith(QStringLiteral("first second third\nline 0\n")));
    QVERIFY(view_->SelectedText().count(u'\n') > 4);
  }

  // The old pane's context menu: Copy while something is selected, and Select All.
  void contextMenuCopiesAndSelectsAll() {
    view_->AppendText(QStringLiteral("one\ntwo"));
    std::unique_ptr<QMenu> menu(view_->CreateContextMenu(nullptr));
    QStringList entries;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) entries << action->text() + (action->isEnabled() ? "" : " (off)");
    }
    QCOMPARE(entries, (QStringList{"&Copy (off)", "Select All"}));
    menu->actions().last()->trigger();
    menu.reset(view_->CreateContextMenu(nullptr));
    QVERIFY(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
  }

  // At the end, new output is followed; scrolled up, the view stays where the user reads, until
  // Ctrl+End takes it back to the end.
  void followsTheEndOnlyWhileThere() {
    view_->AppendText(Numbered(200));
    QVERIFY(view_->AtEnd());
    QVERIFY(view_->FirstVisibleLine() > 150);
    view_->AppendText(Numbered(50));
    QVERIFY(view_->AtEnd());

    const qsizetype end = view_->FirstVisibleLine();
    QTest::keyClick(view_.get(), Qt::Key_PageUp);
    const qsizetype reading = view_->FirstVisibleLine();
    QCOMPARE(reading, end - view_->verticalScrollBar()->pageStep());
    view_->AppendText(Numbered(50));
    QCOMPARE(view_->FirstVisibleLine(), reading);

    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view_->FirstVisibleLine(), 0);
    QTest::keyClick(view_.get(), Qt::Key_PageDown);
    QCOMPARE(view_->FirstVisibleLine(), view_->verticalScrollBar()->pageStep());
    QTest::keyClick(view_.get(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(view_->AtEnd());
    view_->AppendText(Numbered(50));
    QVERIFY(view_->AtEnd());
    QCOMPARE(view_->Text().LineCount(), 351);
  }

  // The wheel scrolls, with Ctrl it zooms; a long line makes room to scroll sideways.
  void wheelAndWideLinesScroll() {
    view_->AppendText(Numbered(100));
    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view_->horizontalScrollBar()->maximum(), 0);
    QWheelEvent wheel(QPointF(50, 50), view_->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    QVERIFY(view_->FirstVisibleLine() > 0);
    // With Ctrl the wheel zooms, as it did in the text view the pane was before.
    const qreal size = view_->font().pointSizeF();
    QWheelEvent zoom(QPointF(50, 50), view_->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                     QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &zoom);
    QCOMPARE(view_->font().pointSizeF(), size + 2);
    view_->AppendText(QString(500, QLatin1Char('w')));
    QVERIFY(view_->horizontalScrollBar()->maximum() > 1000);
  }

  // Appended text is painted within a frame, also when it moved the view to the end.
  void appendedTextIsPainted() {
    TPaints paints(view_->viewport());
    view_->AppendText(Numbered(500));
    QTRY_VERIFY(paints.count > 0);
    paints.count = 0;
    view_->AppendText(QStringLiteral("one more\n"));
    QTRY_VERIFY(paints.count > 0);
  }

  // The text in the palette's Text colour on Base, the selection on Highlight.
  void paintsInThePalettesColours() {
    QPalette colours = view_->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Highlight, Qt::blue);
    colours.setColor(QPalette::HighlightedText, Qt::yellow);
    view_->setPalette(colours);
    view_->AppendText(QStringLiteral("MMMM\nWWWW"));
    const auto count = [&](const QColor& colour) {
      const QImage image = view_->viewport()->grab().toImage();
      int found = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) found += image.pixelColor(x, y) == colour;
      }
      return found;
    };
    QVERIFY(count(Qt::black) > 10);
    QCOMPARE(count(Qt::blue), 0);
    view_->SelectAll();
    QVERIFY(count(Qt::blue) > 100);
    QVERIFY(count(Qt::yellow) > 10);
  }

  // A screen reader reads the text, the caret and the selection, and may move and select.
  void assistiveTechnologyReadsAndSelects() {
    view_->AppendText(u"a\U0001F600b\u00E9\r\nsecond line\n");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view_.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 18);  // the emoji is two UTF-16 units, CR LF one break
    QCOMPARE(text->text(0, 6), QStringView(u"a\U0001F600b\u00E9\n").toString());
    QCOMPARE(text->text(6, 99), QStringLiteral("second line\n"));
    QCOMPARE(accessible->text(QAccessible::Value), view_->toPlainText());

    QTest::keyClick(view_.get(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 5);
    QCOMPARE(text->cursorPosition(), 5);

    text->setSelection(0, 6, 12);
    QCOMPARE(view_->SelectedText(), QStringLiteral("second"));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    text->setCursorPosition(8);
    QCOMPARE(view_->Caret(), 8);

    // Where a character is on the screen, and back.
    const QRect second = text->characterRect(8);
    QVERIFY(second.width() > 0);
    QVERIFY(view_->viewport()->rect().contains(view_->viewport()->mapFromGlobal(second.center())));
    QCOMPARE(text->offsetAtPoint(second.center()), 8);
    QCOMPARE(text->offsetAtPoint(view_->mapToGlobal(QPoint(-50, -50))), -1);
  }

  void clearEmptiesThePane() {
    view_->AppendText(Numbered(300));
    QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
    view_->clear();
    QCOMPARE(view_->toPlainText(), QString());
    QCOMPARE(view_->SelectedText(), QString());
    QCOMPARE(view_->verticalScrollBar()->maximum(), 0);
    view_->AppendText(QStringLiteral("new"));
    QCOMPARE(view_->toPlainText(), QStringLiteral("new"));
  }

 private:
  std::unique_ptr<TOutputView> view_;
};

QTEST_MAIN(TestOutputView)
#include "tst_output_view.moc"
