/*
 * Builds a window with two editor panes in a splitter and two buttons between them. A click asks
 * the derived class for a converter through Converter(), runs the text of one pane through it and
 * puts the result in the other. The base constructor creates all shared widgets, so a derived
 * constructor can already add controls to codeHeaderRow.
 */
#include "html/convert_window.h"

#include <Qsci/qsciscintilla.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "editor/editor_colours.h"
#include "editor/editor_font.h"
#include "html/html_converters.h"
#include "html/pane_edit_actions.h"
#include "widgets/theme_colours.h"

namespace {

// Returns a pane without a parent; the layout or splitter it is later added to takes ownership.
// Both panes get the same font and plain text colours.
QsciScintilla* newPane(const char* name) {
  auto* pane = new QsciScintilla;
  pane->setObjectName(QLatin1String(name));
  pane->setUtf8(true);
  pane->setFont(EditorFont());
  pane->setMarginsFont(EditorFont());
  pane->setMarginLineNumbers(0, true);
  // The sample text sets the width: room for line numbers of about four digits.
  pane->setMarginWidth(0, QStringLiteral("0000"));
  ApplyEditorColours(pane, TFileSyntax::PlainText, TThemeColours::Current());
  return pane;
}

// A header text above a pane, in a column that the pane fills.
QWidget* paneColumn(QLayout* header, QsciScintilla* pane) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(header);
  layout->addWidget(pane, 1);
  return column;
}

// The stretch comes last, so the label stays at the left and widgets added later line up at the
// right.
QHBoxLayout* headerRow(const QString& text) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(text));
  row->addStretch();
  return row;
}

// Replaces the pane's text as one step the user can undo.
void SetPaneText(QsciScintilla* pane, const QString& text) {
  // Without the grouping, undo would first take back the insertion and only then restore the old
  // text. Removing the selected whole text leaves the cursor at the start, where insert() then
  // writes.
  pane->beginUndoAction();
  pane->selectAll();
  pane->removeSelectedText();
  pane->insert(text);
  pane->endUndoAction();
}

}  // namespace

THtmlConvertWindow::THtmlConvertWindow(const QString& caption, const QString& codeHeader,
                                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  resize(900, 560);

  mmhtml = newPane("mmhtml");
  mmjs = newPane("mmjs");
  Button1 = new QPushButton(QStringLiteral(">>"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("<<"));
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button1, &QPushButton::clicked, this, &THtmlConvertWindow::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &THtmlConvertWindow::Button2Click);

  auto* buttons = new QVBoxLayout;
  // A stretch above and one below keep the two buttons in the middle of the height.
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch();
  codeHeaderRow = headerRow(codeHeader);
  auto* codeSide = new QWidget;
  auto* codeLayout = new QHBoxLayout(codeSide);
  codeLayout->setContentsMargins(0, 0, 0, 0);
  codeLayout->addLayout(buttons);
  codeLayout->addWidget(paneColumn(codeHeaderRow, mmjs), 1);

  splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  // Keeps the user from dragging either side down to nothing.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(paneColumn(headerRow(QStringLiteral("HTML Code")), mmhtml));
  splitter->addWidget(codeSide);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);

  // Needs both panes, so it comes after their creation.
  editActions = new TPaneEditActions({mmhtml, mmjs}, this);
}

void THtmlConvertWindow::ShowModal() {
  // Subtracting the window's own centre turns a centre point into a top left corner: at 900 x 560
  // on a free area of 1920 x 1080 at the origin, (959, 539) - (449, 279) puts the window at (510,
  // 260).
  move(screen()->availableGeometry().center() - rect().center());
  exec();
}

void THtmlConvertWindow::Button1Click() {
  // A null converter leaves the target pane and its undo history untouched. Each click gets a
  // converter of its own, which is destroyed when the block ends.
  if (const std::unique_ptr<THtmlCodeConverter> converter = Converter()) {
    SetPaneText(mmjs, converter->FromHtml(mmhtml->text()));
  }
}

void THtmlConvertWindow::Button2Click() {
  if (const std::unique_ptr<THtmlCodeConverter> converter = Converter()) {
    SetPaneText(mmhtml, converter->ToHtml(mmjs->text()));
  }
}
