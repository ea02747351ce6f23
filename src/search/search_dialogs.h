#pragma once

#include <QDialog>
#include <QRect>

struct TSearchState;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QRadioButton;

// "Search Text": the text and options of a search in the document. The dialog shows a search
// state and gives its choices back; the histories hold at most 10 entries each.
class TTextSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TTextSearchDialog(QWidget* parent = nullptr);

  // Shows the state's options, texts and histories; `searchText` stands in for the state's
  // text.
  virtual void TakeState(const TSearchState& state, const QString& searchText);
  // Writes the dialog's options, texts and histories into the state.
  virtual void StoreState(TSearchState& state) const;

  QComboBox* cbSearchText = nullptr;
  QCheckBox* cbSearchCaseSensitive = nullptr;
  QCheckBox* cbSearchWholeWords = nullptr;
  QCheckBox* cbSearchFromCursor = nullptr;
  QCheckBox* cbSearchSelectedOnly = nullptr;
  QCheckBox* cbRegularExpression = nullptr;
  QRadioButton* rbForward = nullptr;  // of the group "Direction" (rgSearchDirection)
  QRadioButton* rbBackward = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  // Runs before the dialog closes with OK.
  virtual void FormCloseQuery();
  QFormLayout* textRows_ = nullptr;

 private:
  void accept() override;
};

// "Replace text": a search dialog with the replacement.
class TTextReplaceDialog final : public TTextSearchDialog {
  Q_OBJECT

 public:
  explicit TTextReplaceDialog(QWidget* parent = nullptr);

  void TakeState(const TSearchState& state, const QString& searchText) override;
  void StoreState(TSearchState& state) const override;

  QComboBox* cbReplaceText = nullptr;

 protected:
  void FormCloseQuery() override;
};

// Where the replace question goes, in screen coordinates: beside the match at (`x`, `y1`),
// whose line ends at `y2`, inside the editor's `editorRect`, without covering the match.
QPoint ConfirmReplacePosition(const QRect& editorRect, const QSize& dialogSize, int x, int y1,
                              int y2);

// "Confirm replace": asks about one match. exec() gives QMessageBox::Yes, No, Cancel or
// YesToAll; closing the window gives Rejected, which means Cancel.
class TConfirmReplaceDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit TConfirmReplaceDialog(QWidget* parent = nullptr);

  // Puts the question about `AReplaceText` in the label and places the dialog for the match
  // (see ConfirmReplacePosition).
  void PrepareShow(const QRect& AEditorRect, int X, int Y1, int Y2, const QString& AReplaceText);

  QLabel* lblConfirmation = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;
};
