#pragma once

#include <QDialog>

class QPlainTextEdit;

// The value viewer of the watches: one cell's full text, read-only, in a window large enough
// for values that the grid's cells cut off.
class Tfshowmemo final : public QDialog {
  Q_OBJECT

 public:
  explicit Tfshowmemo(QWidget* parent = nullptr);

  void SetContent(const QString& caption, const QString& text);

  QPlainTextEdit* mmmsg = nullptr;
};
