#pragma once

#include <QDialog>
#include <optional>

class QFormLayout;
class QLineEdit;
class QPushButton;

// What the image and the link dialog share: the full path of a picked file (shown only), the
// "..." button that picks it with the open dialog and puts its address, relative to the base
// folder, into the address field, the labelled fields of the tag, and "OK" / "Cancel".
class TFileTagDialog : public QDialog {
  Q_OBJECT

 public:
  QLineEdit* edtfilename = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

  // The folder picked files are addressed relative to; empty: by their full path.
  const QString& BaseFolder() const { return baseFolder_; }

  // The tag of the fields as they stand.
  virtual QString Tag() const = 0;

 protected:
  // `pickName` is the objectName of the "..." button.
  TFileTagDialog(const char* objectName, const QString& caption, const char* pickName,
                 const QString& baseFolder, QWidget* parent);

  QPushButton* pickButton() const { return pick_; }
  void addField(const QString& label, QWidget* field);
  // Runs the dialog: the tag after OK, nothing after Cancel.
  std::optional<QString> execForTag();
  // The field the picked file's address goes to.
  void setAddressField(QLineEdit* field) { address_ = field; }

 private:
  void pickFile();

  QString baseFolder_;
  QPushButton* pick_ = nullptr;
  QFormLayout* fields_ = nullptr;
  QLineEdit* address_ = nullptr;
};
