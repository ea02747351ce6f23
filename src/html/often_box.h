#pragma once

#include <QComboBox>

// The often-used text box: an editable drop-down box that reports when its list closes and
// when its field is double-clicked, the two moments an entry is taken.
class TOftenBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit TOftenBox(QWidget* parent = nullptr);

 signals:
  // The list closed: an entry was chosen, or the list was left with Escape or a click outside
  // it. Sent once the box has taken the choice, so currentIndex() is the entry chosen or the
  // one still selected.
  void closeUp();
  void doubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
