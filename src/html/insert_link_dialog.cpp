/*
 * Adds the address, target and class fields to the shared file dialog and turns them into an
 * opening a tag, without the link text or the closing tag. Run shows a dialog for a single use and
 * returns its result.
 */
#include "html/insert_link_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "html/html_markup.h"
#include "widgets/window_placement.h"

namespace {

// An editable box that starts empty, so its attribute is left out until the user fills it.
QComboBox* newBox(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  box->addItems(items);
  // Must follow addItems: filling an empty box selects its first entry, which would give each link
  // a "_blank" target unasked.
  box->setCurrentIndex(-1);
  return box;
}

}  // namespace

Tfinsert_link::Tfinsert_link(const QString& baseFolder, QWidget* parent)
    : TFileTagDialog("finsert_link", QStringLiteral("Insert Link"), "btnselecthtml", baseFolder,
                     parent) {
  btnselecthtml = pickButton();
  edtlinkfile = new QLineEdit(this);
  edtlinkfile->setObjectName(QStringLiteral("edtlinkfile"));
  cmbtarget = newBox(this, "cmbtarget", {QStringLiteral("_blank"), QStringLiteral("parent")});
  // Has no entries to offer; a class can only be typed.
  cmbclass = newBox(this, "cmbclass", {});
  addField(QStringLiteral("Link"), edtlinkfile);
  addField(QStringLiteral("Target"), cmbtarget);
  addField(QStringLiteral("Class"), cmbclass);
  setAddressField(edtlinkfile);
  // Comes after the fields are added and before centring, since both the fitted size and the
  // centred position depend on what came earlier.
  adjustSize();
  CenterOnScreen(this);
}

QString Tfinsert_link::Tag() const {
  return LinkOpeningTag(edtlinkfile->text(), cmbtarget->currentText(), cmbclass->currentText());
}

std::optional<QString> Tfinsert_link::Run(const QString& baseFolder, QWidget* parent) {
  return Tfinsert_link(baseFolder, parent).execForTag();
}
