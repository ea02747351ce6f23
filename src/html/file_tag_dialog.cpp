/*
 * Builds the common frame of the tag dialogs: a file row on top, a form that derived classes fill
 * through addField, and the buttons below. Picking a file shows its full path and, once an address
 * field is set, writes the relative address there. execForTag runs the dialog and then asks the
 * derived class for the finished tag.
 */
#include "html/file_tag_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/path_helpers.h"
#include "widgets/file_dialogs.h"

TFileTagDialog::TFileTagDialog(const char* objectName, const QString& caption, const char* pickName,
                               const QString& baseFolder, QWidget* parent)
    : QDialog(parent), baseFolder_(baseFolder) {
  setObjectName(QLatin1String(objectName));
  setWindowTitle(caption);
  edtfilename = new QLineEdit(this);
  edtfilename->setObjectName(QStringLiteral("edtfilename"));
  edtfilename->setReadOnly(true);
  pick_ = new QPushButton(QStringLiteral("..."), this);
  pick_->setObjectName(QLatin1String(pickName));
  btnok = new QPushButton(QStringLiteral("OK"), this);
  btnok->setObjectName(QStringLiteral("btnok"));
  // The default button reacts to Enter.
  btnok->setDefault(true);
  btncancel = new QPushButton(QStringLiteral("Cancel"), this);
  btncancel->setObjectName(QStringLiteral("btncancel"));
  connect(pick_, &QPushButton::clicked, this, &TFileTagDialog::pickFile);
  connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edtfilename, 1);
  fileRow->addWidget(pick_);
  layout->addLayout(fileRow);
  // Empty for now; rows added later still appear between the file row and the buttons, because the
  // form already has its place in the layout.
  fields_ = new QFormLayout;
  layout->addLayout(fields_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);
  layout->addLayout(buttons);
  setMinimumWidth(380);
}

void TFileTagDialog::addField(const QString& label, QWidget* field) {
  fields_->addRow(label, field);
}

std::optional<QString> TFileTagDialog::execForTag() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  // The dialog is closed by now, but its widgets still exist, so Tag() can read them.
  return Tag();
}

void TFileTagDialog::pickFile() {
  const QString path = FileDialogs().OpenFileWithFilter(this, QString(), {}, QString());
  // An empty path means that no file was picked, and both fields keep what they held.
  if (path.isEmpty()) return;
  edtfilename->setText(path);
  // address_ is null until the derived class calls setAddressField.
  if (address_) address_->setText(MakeRelativeUrl(baseFolder_, path));
}
