/*
 * Adds the picture's address, border, width and height fields to the shared file dialog and turns
 * them into an img tag. Run makes a dialog, shows it through execForTag and returns the result;
 * Tag reads the fields afresh at each call.
 */
#include "html/insert_image_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "html/html_markup.h"

namespace {

QLineEdit* newField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  return field;
}

}  // namespace

Tfinsertimage::Tfinsertimage(const QString& baseFolder, QWidget* parent)
    : TFileTagDialog("finsertimage", QStringLiteral("Insert Image"), "btnselimage", baseFolder,
                     parent) {
  btnselimage = pickButton();
  edtimg = newField(this, "edtimg");
  cmbimgborder = new QComboBox(this);
  cmbimgborder->setObjectName(QStringLiteral("cmbimgborder"));
  // Editable, so borders beyond the listed 1 to 9 can be typed; Tag therefore reads the box's
  // text, not its index.
  cmbimgborder->setEditable(true);
  for (int border = 1; border <= 9; ++border) cmbimgborder->addItem(QString::number(border));
  // No border attribute until the user asks for one.
  cmbimgborder->setCurrentIndex(-1);
  edtw = newField(this, "edtw");
  edth = newField(this, "edth");
  addField(QStringLiteral("Image"), edtimg);
  addField(QStringLiteral("Border"), cmbimgborder);
  addField(QStringLiteral("Width"), edtw);
  addField(QStringLiteral("Height"), edth);
  setAddressField(edtimg);
}

QString Tfinsertimage::Tag() const {
  return ImageTag(edtimg->text(), cmbimgborder->currentText(), edtw->text(), edth->text());
}

std::optional<QString> Tfinsertimage::Run(const QString& baseFolder, QWidget* parent) {
  // The dialog is a temporary that is destroyed when this statement ends, so only the returned
  // string outlives it.
  return Tfinsertimage(baseFolder, parent).execForTag();
}
