#pragma once

#include "html/file_tag_dialog.h"

class QComboBox;

// "Insert Link": builds the opening a tag of a link to a picked file.
class Tfinsert_link final : public TFileTagDialog {
  Q_OBJECT

 public:
  explicit Tfinsert_link(const QString& baseFolder, QWidget* parent = nullptr);

  // Shows the dialog for one use: the opening a tag after OK, nothing after Cancel.
  static std::optional<QString> Run(const QString& baseFolder, QWidget* parent);

  // The opening a tag of the fields as they stand.
  QString Tag() const override;

  QPushButton* btnselecthtml = nullptr;
  QLineEdit* edtlinkfile = nullptr;
  QComboBox* cmbtarget = nullptr;
  QComboBox* cmbclass = nullptr;
};
