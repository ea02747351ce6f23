/*
 * Offers four editable boxes whose texts become one font tag. The constructor lays out the widgets
 * and then loads the box histories; accepting and rejecting both pass through done(), which writes
 * the histories back before the dialog closes. The colour box also shows its colour as its
 * background, after a pick in the colour dialog or a choice from its list. PickFontTag() wraps one
 * complete use.
 */
#include "html/select_font_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/config_dir.h"
#include "base/text_list_file.h"
#include "html/color_picker.h"
#include "html/font_tag.h"
#include "widgets/combo_history.h"
#include "widgets/message_service.h"

namespace {

QComboBox* newHistoryBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);  // the history rule decides what is kept
  return box;
}

QPushButton* newButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

Tfselectfont::Tfselectfont(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fselectfont"));
  setWindowTitle(QStringLiteral("Select Font"));

  cmbface = newHistoryBox("cmbface", this);
  cmbcolor = newHistoryBox("cmbcolor", this);
  btnselectcolor = newButton("btnselectcolor", QStringLiteral("..."), this);
  btnselectcolor->setFixedWidth(30);
  cmbsize = newHistoryBox("cmbsize", this);
  for (int size = 1; size <= 10; ++size) cmbsize->addItem(QString::number(size));
  cmbclass = newHistoryBox("cmbclass", this);
  btnok = newButton("btnok", QStringLiteral("OK"), this);
  btnok->setDefault(true);
  btncancel = newButton("btncancel", QStringLiteral("Cancel"), this);

  auto* grid = new QGridLayout;
  const std::pair<const char*, QComboBox*> rows[] = {
      {"Face ", cmbface}, {"Color", cmbcolor}, {"Size", cmbsize}, {"Class", cmbclass}};
  int row = 0;
  for (const auto& [label, box] : rows) {
    grid->addWidget(new QLabel(QLatin1String(label), this), row, 0);
    grid->addWidget(box, row, 1);
    ++row;
  }
  // Row 1 is the colour row, so this number depends on the order of `rows`.
  grid->addWidget(btnselectcolor, 1, 2);
  grid->setColumnMinimumWidth(1, 180);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The window keeps to the layout's size hint, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnselectcolor, &QPushButton::clicked, this, &Tfselectfont::btnselectcolorClick);
  // `activated` comes only from a user's choice, not from changes made by code, so loading the
  // history cannot bring up a message.
  connect(cmbcolor, &QComboBox::activated, this, &Tfselectfont::cmbcolorCloseUp);
  // Must come after the four boxes are created, as it fills them all.
  FormCreate();
}

// Loading and storing both go through this table, so a box and its file name are paired in one
// place only.
std::array<Tfselectfont::THistoryBox, 4> Tfselectfont::historyBoxes() const {
  return {{{cmbface, "fontface.dat"},
           {cmbcolor, "fontcolor.dat"},
           {cmbsize, "fontsize.dat"},
           {cmbclass, "fontclass.dat"}}};
}

void Tfselectfont::FormCreate() {
  QDir().mkpath(UserDataDir());
  for (const THistoryBox& each : historyBoxes()) {
    LoadComboHistory(each.box, QStringLiteral("UserData/") + QLatin1String(each.fileName));
    // The dialog opens with blank boxes; earlier texts are only offered in the lists.
    each.box->setCurrentIndex(-1);
    each.box->setEditText(QString());
  }
}

QString Tfselectfont::FontTag() const {
  return BuildFontTag({cmbface->currentText(), cmbcolor->currentText(), cmbsize->currentText(),
                       cmbclass->currentText()});
}

// QDialog's accept() and reject() both call this virtual function, which makes it the one place to
// store the histories. The boxes keep their texts afterwards, so FontTag() still works once exec()
// has returned.
void Tfselectfont::done(int result) {
  FormDestroy();
  QDialog::done(result);
}

void Tfselectfont::FormDestroy() {
  for (const THistoryBox& each : historyBoxes()) {
    const QStringList items =
        RememberFontHistoryEntry(ComboItems(each.box), each.box->currentText());
    // With nothing to remember, the file is left as it is rather than written empty.
    if (items.isEmpty()) continue;
    QString error;
    // A history that cannot be written only forgets entries; the tag is still wanted.
    if (!WriteTextLinesCreatingFolder(UserDataDir() + QLatin1String(each.fileName), items,
                                      &error)) {
      qWarning("%s", qUtf8Printable(error));
    }
  }
}

void Tfselectfont::btnselectcolorClick() {
  // When no colour comes back, the box keeps its text and background.
  if (const std::optional<TColor> color = PickColorFromText(cmbcolor->currentText(), this)) {
    cmbcolor->setEditText(ColorToHtmlColor(*color));
    SetColorBoxBackground(*color);
  }
}

void Tfselectfont::cmbcolorCloseUp(int index) {
  if (index < 0) return;
  QString error;
  // The list can hold any text typed earlier, so an item need not be a colour. The user then sees
  // the reason, and the background stays as it was.
  const std::optional<TColor> color = HtmlColorToColor(cmbcolor->itemText(index), &error);
  if (!color) {
    Messages().ShowMessage(this, error);
    return;
  }
  SetColorBoxBackground(*color);
}

void Tfselectfont::SetColorBoxBackground(TColor color) {
  QLineEdit* edit = cmbcolor->lineEdit();
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  // The text colour follows the background, or a dark choice could make dark text unreadable.
  palette.setColor(QPalette::Text, ToQColor(ReadableTextColor(color)));
  edit->setPalette(palette);
}

std::optional<QString> PickFontTag(QWidget* parent) {
  Tfselectfont dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.FontTag();
}
