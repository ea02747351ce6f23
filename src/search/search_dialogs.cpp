/*
 * Implements the dialogs for searching, replacing and confirming a replacement. A caller fills a
 * search dialog with TakeState(), runs it and, after OK, reads it back with StoreState(). OK
 * passes through accept(), which first moves the typed texts to the top of their lists, so the
 * histories stored afterwards have them in front. The replace dialog extends each of these steps
 * for its second text box. The confirm dialog is prepared anew for each match with PrepareShow()
 * and ends with the code of the button pressed.
 */
#include "search/search_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "search/search_controls.h"
#include "search/search_state.h"
#include "widgets/combo_history.h"
#include "widgets/object_name.h"

namespace {

// Applies when a list is stored: of 12 entries the first 10 are kept, so the oldest drop out.
constexpr int kDialogHistory = 10;

// The edit text comes last because filling an empty box selects its first entry and would
// overwrite the text.
void SetHistory(QComboBox* box, const QString& history, const QString& text) {
  box->clear();
  box->addItems(SplitHistory(history));
  box->setEditText(text);
}

QString History(const QComboBox* box) {
  return JoinHistory(ComboItems(box).mid(0, kDialogHistory));
}

// An empty text can be searched or replaced with, but gets no history entry.
void MoveToTopUnlessEmpty(QComboBox* box) {
  const QString text = box->currentText();
  if (!text.isEmpty()) MoveComboTextToTop(box, text);
}

}  // namespace

TTextSearchDialog::TTextSearchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Search Text"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  // Kept as a member so that a derived dialog can add its rows below this one.
  textRows_ = new QFormLayout;
  cbSearchText = SearchTextBox("cbSearchText");
  textRows_->addRow(QStringLiteral("&Search for:"), cbSearchText);

  auto* options = named(new QGroupBox(QStringLiteral("Options")), "gbSearchOptions");
  QVBoxLayout* optionsLayout =
      SearchOptionBoxes({"cbSearchCaseSensitive", "cbSearchWholeWords", "cbRegularExpression"},
                        cbSearchCaseSensitive, cbSearchWholeWords, cbRegularExpression);
  cbSearchFromCursor =
      named(new QCheckBox(QStringLiteral("Search from &caret")), "cbSearchFromCursor");
  cbSearchSelectedOnly =
      named(new QCheckBox(QStringLiteral("&Selected text only")), "cbSearchSelectedOnly");
  // The shared boxes stand at 0 (case), 1 (whole words) and 2 (regular expression). Inserting at 2
  // and then 3 pushes the regular expression box down to 4, the end of the column.
  optionsLayout->insertWidget(2, cbSearchFromCursor);
  optionsLayout->insertWidget(3, cbSearchSelectedOnly);
  options->setLayout(optionsLayout);

  QWidget* direction = TwoChoiceGroup(QStringLiteral("Direction"), "rgSearchDirection",
                                      {QStringLiteral("&Forward"), "rbForward"}, rbForward,
                                      {QStringLiteral("&Backward"), "rbBackward"}, rbBackward);

  auto* groups = new QHBoxLayout;
  groups->addWidget(options);
  groups->addWidget(direction);

  QHBoxLayout* buttons = OkCancelRow(this, btnOK, btnCancel);
  // accept() is virtual, so this connection reaches the override below, and with it
  // FormCloseQuery().
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(textRows_);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  // The dialog follows its size hint and can't be resized by hand, so it also fits the row a
  // derived class adds later.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTextSearchDialog::TakeState(const TSearchState& state, const QString& searchText) {
  // Both buttons are set because a checked radio button can't be unchecked by itself. Going from
  // backward to forward, the first call has no effect and the second one switches the pair.
  rbBackward->setChecked(state.SearchBackwards);
  rbForward->setChecked(!state.SearchBackwards);
  cbSearchCaseSensitive->setChecked(state.SearchCaseSensitive);
  cbSearchFromCursor->setChecked(state.SearchFromCursor);
  cbSearchSelectedOnly->setChecked(state.SearchInSelectionOnly);
  cbSearchWholeWords->setChecked(state.SearchWholeWords);
  cbRegularExpression->setChecked(state.SearchRegularExpression);
  SetHistory(cbSearchText, state.SearchTextHistory, searchText);
}

// Reads the controls as they are. The history has the current text on top only once accept() has
// run, so call this after the dialog closed with OK.
void TTextSearchDialog::StoreState(TSearchState& state) const {
  state.SearchBackwards = rbBackward->isChecked();
  state.SearchCaseSensitive = cbSearchCaseSensitive->isChecked();
  state.SearchFromCursor = cbSearchFromCursor->isChecked();
  state.SearchInSelectionOnly = cbSearchSelectedOnly->isChecked();
  state.SearchWholeWords = cbSearchWholeWords->isChecked();
  state.SearchRegularExpression = cbRegularExpression->isChecked();
  state.SearchText = cbSearchText->currentText();
  state.SearchTextHistory = History(cbSearchText);
}

void TTextSearchDialog::FormCloseQuery() { MoveToTopUnlessEmpty(cbSearchText); }

// FormCloseQuery() is virtual: in the replace dialog this one call updates both histories. Cancel
// goes to reject() and leaves the lists alone.
void TTextSearchDialog::accept() {
  FormCloseQuery();
  QDialog::accept();
}

TTextReplaceDialog::TTextReplaceDialog(QWidget* parent) : TTextSearchDialog(parent) {
  setWindowTitle(QStringLiteral("Replace text"));
  cbReplaceText = SearchTextBox("cbReplaceText");
  textRows_->addRow(QStringLiteral("&Replace with:"), cbReplaceText);
}

void TTextReplaceDialog::TakeState(const TSearchState& state, const QString& searchText) {
  TTextSearchDialog::TakeState(state, searchText);
  // The replacement is taken from the state, while the search text is the caller's choice.
  SetHistory(cbReplaceText, state.ReplaceTextHistory, state.ReplaceText);
}

void TTextReplaceDialog::StoreState(TSearchState& state) const {
  TTextSearchDialog::StoreState(state);
  state.ReplaceText = cbReplaceText->currentText();
  state.ReplaceTextHistory = History(cbReplaceText);
}

// An empty replacement, which deletes the match, still reaches the state through StoreState(); it
// is only kept out of the list.
void TTextReplaceDialog::FormCloseQuery() {
  TTextSearchDialog::FormCloseQuery();
  MoveToTopUnlessEmpty(cbReplaceText);
}

// With an editor at (0, 0) of 900 x 600 and a dialog of 300 x 100, a match at x 700 would put the
// right edge at 1000, so left becomes 600. If its line spans 100 to 116, the dialog goes below it
// at 120.
QPoint ConfirmReplacePosition(const QRect& editorRect, const QSize& dialogSize, int x, int y1,
                              int y2) {
  int left = x;
  // A dialog at least as wide as the editor is centred on it and may stick out evenly: 1000 on 900
  // gives a left of -50.
  if (dialogSize.width() >= editorRect.width()) {
    left = editorRect.left() + (editorRect.width() - dialogSize.width()) / 2;
  } else if (left + dialogSize.width() > editorRect.right() + 1) {
    // QRect::right() is left + width - 1, hence the + 1 for the true edge.
    left = editorRect.right() + 1 - dialogSize.width();
  }
  // A match low in the editor gets the question above it, where there is room.
  const bool lowerThird = y2 > editorRect.top() + 2 * editorRect.height() / 3;
  // In the same editor the lower third starts at 400: a line from 500 to 516 puts the top at 500 -
  // 100 - 4 = 396.
  const int top = lowerThird ? y1 - dialogSize.height() - 4 : y2 + 4;
  return {left, top};
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Confirm replace"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  auto* icon = named(new QLabel, "imgIcon");
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconSize));
  lblConfirmation = named(new QLabel, "lblConfirmation");
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setMinimumWidth(280);
  auto* question = new QHBoxLayout;
  question->addWidget(icon, 0, Qt::AlignTop);
  question->addWidget(lblConfirmation, 1);

  btnReplace = named(new QPushButton(QStringLiteral("&Yes")), "btnReplace");
  btnReplace->setDefault(true);
  btnSkip = named(new QPushButton(QStringLiteral("&Next")), "btnSkip");
  btnCancel = named(new QPushButton(QStringLiteral("Cancel")), "btnCancel");
  btnReplaceAll = named(new QPushButton(QStringLiteral("Yes to &all")), "btnReplaceAll");
  auto* buttons = new QHBoxLayout;
  // The codes are the values exec() returns, and the order here is the order of the buttons in the
  // row.
  const std::pair<QPushButton*, int> results[] = {{btnReplace, QMessageBox::Yes},
                                                  {btnSkip, QMessageBox::No},
                                                  {btnCancel, QMessageBox::Cancel},
                                                  {btnReplaceAll, QMessageBox::YesToAll}};
  for (const auto& [button, result] : results) {
    buttons->addWidget(button);
    // The copy in the capture gives each button its own code after the loop has ended.
    connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(question);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Call it before each exec(). The text is set first, since the wrapped label decides the dialog's
// height and the position depends on that size.
void TConfirmReplaceDialog::PrepareShow(const QRect& AEditorRect, int X, int Y1, int Y2,
                                        const QString& AReplaceText) {
  lblConfirmation->setText(QStringLiteral("Replace this occurrence of \"%1\"?").arg(AReplaceText));
  adjustSize();
  // Placing means placing the frame. Until the dialog was first shown its frame is unknown:
  // the main window's, drawn by the same window manager, stands in for it.
  QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // Null margins mean that no frame is known yet, either because there is no native window or
  // because it has not been framed.
  if (frame.isNull() && parentWidget()) {
    if (const QWindow* main = parentWidget()->window()->windowHandle())
      frame = main->frameMargins();
  }
  // move() places the corner of the frame, so the size must include it: 300 x 100 with margins of
  // 1 at the sides and bottom and 30 on top counts as 302 x 131.
  move(ConfirmReplacePosition(AEditorRect, size().grownBy(frame), X, Y1, Y2));
}
