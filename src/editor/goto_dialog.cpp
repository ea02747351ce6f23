/*
 * Asks for a line number and stays open until the input is acceptable or the user cancels. OK
 * passes the field's text through a check that needs no dialog; a refusal shows its message, while
 * an accepted number is stored for the caller to read afterwards.
 */
#include "editor/goto_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/message_service.h"

TGotoCheck CheckGotoLine(const QString& text, int highestLine) {
  bool ok = false;
  // Empty text, stray characters and numbers too large for int all leave ok false, so
  // "99999999999" is refused as invalid rather than as above the limit.
  const int line = text.trimmed().toInt(&ok);
  if (!ok) return {std::nullopt, QStringLiteral("Invalid line number!")};
  if (line > highestLine) {
    return {std::nullopt,
            QStringLiteral("The line number must not be more than %1.").arg(highestLine)};
  }
  return {line, QString()};
}

Tfgoto::Tfgoto(int highestLine, int initialLine, QWidget* parent)
    : QDialog(parent), highestLine_(highestLine) {
  setObjectName(QStringLiteral("fgoto"));
  setWindowTitle(QStringLiteral("Go to Line"));
  edtline = new QLineEdit(QString::number(initialLine), this);
  edtline->setObjectName(QStringLiteral("edtline"));
  // With the initial number selected, the first key typed replaces it.
  edtline->selectAll();
  auto* Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  auto* Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button1, &QPushButton::clicked, this, &Tfgoto::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Go to Line"), this));
  row->addWidget(edtline);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
}

void Tfgoto::Button1Click() {
  const TGotoCheck check = CheckGotoLine(edtline->text(), highestLine_);
  if (!check.line) {
    Messages().ShowMessage(this, check.message);
    return;
  }
  // Set before accept(), which emits its signals at once, so a slot reading Line() already gets
  // the new number. After Cancel it is still 0.
  line_ = *check.line;
  accept();
}
