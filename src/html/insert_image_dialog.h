#pragma once

#include "html/file_tag_dialog.h"

class QComboBox;

// "Insert Image": builds an img tag from a picked picture and the typed attributes.
class Tfinsertimage final : public TFileTagDialog {
  Q_OBJECT

 public:
  explicit Tfinsertimage(const QString& baseFolder, QWidget* parent = nullptr);

  // Shows the dialog for one use: the img tag after OK, nothing after Cancel.
  static std::optional<QString> Run(const QString& baseFolder, QWidget* parent);

  // The img tag of the fields as they stand.
  QString Tag() const override;

  QPushButton* btnselimage = nullptr;
  QLineEdit* edtimg = nullptr;
  QComboBox* cmbimgborder = nullptr;
  QLineEdit* edtw = nullptr;
  QLineEdit* edth = nullptr;
};
