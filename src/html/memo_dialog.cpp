/*
 * Builds the shared dialog: a memo above a row with OK and Cancel. Cancel is connected here, while
 * OK stays unconnected until a subclass gives it a task.
 */
#include "html/memo_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMemoDialog::TMemoDialog(const char* objectName, const QString& caption, const char* memoName,
                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(QLatin1String(objectName));
  setWindowTitle(caption);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QLatin1String(memoName));
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // Enter belongs to the memo: it starts a new line there.
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  column_ = new QVBoxLayout(this);
  // The stretch factor of 1 gives the memo all the extra height when the dialog grows.
  column_->addWidget(memo_, 1);
  auto* buttons = new QHBoxLayout;
  // Added before the buttons, so the free width lies to their left and they stay at the right
  // edge.
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  column_->addLayout(buttons);
  resize(460, 300);
}
