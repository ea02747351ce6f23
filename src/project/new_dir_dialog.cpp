/*
 * Asks for one folder name, showing the base path as a label directly before the edit box. The
 * constructor places the label and the buttons, showEvent fits the edit box into the space left,
 * and OK closes the dialog only when NewDirectoryProblem returns no text. Nothing is created on
 * disk here; the caller gets the name.
 */
#include "project/new_dir_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "project/tree_files.h"
#include "widgets/message_service.h"

Tfnewdir::Tfnewdir(const QString& baseDirectory, QWidget* parent)
    : QDialog(parent), baseDirectory_(baseDirectory) {
  setObjectName(QStringLiteral("fnewdir"));
  setWindowTitle(QStringLiteral("New Directory"));
  resize(420, 90);
  // Placed by hand: the edit box follows the label, whose width is the base path's.
  lbdir = new QLabel(baseDirectory, this);
  lbdir->setObjectName(QStringLiteral("lbdir"));
  lbdir->move(10, 14);
  lbdir->adjustSize();
  edtdir = new QLineEdit(QStringLiteral("New directory"), this);
  edtdir->setObjectName(QStringLiteral("edtdir"));
  btnok = new QPushButton(QStringLiteral("OK"), this);
  btnok->setObjectName(QStringLiteral("btnok"));
  btnok->setDefault(true);
  btncancel = new QPushButton(QStringLiteral("Cancel"), this);
  btncancel->setObjectName(QStringLiteral("btncancel"));
  // With the width of 420 set above, OK starts at 240 and Cancel at 330, ending 10 pixels before
  // the edge.
  btnok->setGeometry(width() - 180, 52, 80, 26);
  btncancel->setGeometry(width() - 90, 52, 80, 26);
  connect(btnok, &QPushButton::clicked, this, &Tfnewdir::btnokClick);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfnewdir::showEvent(QShowEvent* event) {
  // right() is the last pixel inside the label, hence the + 1 before the gap of 5. A label 100
  // wide at x 10 gives right() 109, so the box starts at 115 and is 420 - 100 - 45 = 275 wide.
  edtdir->setGeometry(lbdir->geometry().right() + 1 + 5, 10, width() - lbdir->width() - 45,
                      edtdir->sizeHint().height());
  QDialog::showEvent(event);
}

void Tfnewdir::btnokClick() {
  const QString problem = NewDirectoryProblem(baseDirectory_, edtdir->text());
  if (!problem.isEmpty()) {
    Messages().ShowMessage(this, problem);
    return;
  }
  accept();
}

QString Tfnewdir::Result() const { return edtdir->text().trimmed(); }

bool ShowNewDirDialog(const QString& baseDirectory, QString& name, QWidget* parent) {
  Tfnewdir dialog(baseDirectory, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.Result();
  return true;
}
