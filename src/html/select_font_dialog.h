#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "html/color_helpers.h"

class QComboBox;
class QPushButton;

// "Select Font": builds the opening tag of a font element from a face, a colour, a size and a
// class. Each box remembers its last ten texts in a history file of UserData/, stored when the
// dialog closes, by OK and by Cancel alike.
class Tfselectfont final : public QDialog {
  Q_OBJECT

 public:
  explicit Tfselectfont(QWidget* parent = nullptr);

  // The opening tag the boxes describe (BuildFontTag).
  QString FontTag() const;

  // Stores the histories, then closes.
  void done(int result) override;

  QComboBox* cmbface = nullptr;
  QComboBox* cmbcolor = nullptr;
  QPushButton* btnselectcolor = nullptr;
  QComboBox* cmbsize = nullptr;
  QComboBox* cmbclass = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

 private:
  struct THistoryBox {
    QComboBox* box;
    const char* fileName;
  };
  // The boxes in the order their histories are stored.
  std::array<THistoryBox, 4> historyBoxes() const;

  void FormCreate();
  void FormDestroy();
  void btnselectcolorClick();
  void cmbcolorCloseUp(int index);
  void SetColorBoxBackground(TColor color);
};

// Shows the font dialog modally over `parent`: the built opening tag on OK, nothing on Cancel.
std::optional<QString> PickFontTag(QWidget* parent);
