/*
 * Builds a modal folder picker around a TProjectTree that lists directories only. The constructor
 * makes the widgets, then the tree, and fills the root's first level at once; deeper levels are
 * the tree's own work. OK passes through a selection check before the dialog is accepted, and
 * ShowMoveDialog then reads the chosen path from the record of the selected node.
 */
#include "project/move_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "project/project_tree.h"
#include "widgets/message_service.h"

Tfmove::Tfmove(const QString& projectDirectory, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmove"));
  setWindowTitle(QStringLiteral("Select a target folder"));
  resize(360, 420);
  tvproject = new QTreeWidget(this);
  tvproject->setObjectName(QStringLiteral("tvproject"));
  tvproject->setHeaderHidden(true);
  btnok = new QPushButton(QStringLiteral("OK"), this);
  btnok->setObjectName(QStringLiteral("btnok"));
  btncancel = new QPushButton(QStringLiteral("Cancel"), this);
  btncancel->setObjectName(QStringLiteral("btncancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tvproject);
  layout->addLayout(buttons);
  connect(btnok, &QPushButton::clicked, this, &Tfmove::btnokClick);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

  tree = new TProjectTree(tvproject, TProjectTree::TContent::DirectoriesOnly, this);
  // The root's level is read here once; only the folders below it are read again.
  QTreeWidgetItem* root =
      tree->AddNode(nullptr, QStringLiteral("Document Root"), {true, true, projectDirectory});
  // Empties the root before its level is read, so that the folders do not appear beside children
  // it already has.
  tree->DeleteChildren(root);
  tree->LoadDirectory(root, projectDirectory);
  root->setExpanded(true);
}

QString Tfmove::Result() const {
  const PROJECT_TREEDATA* record = TProjectTree::Record(tree->Selected());
  return record ? record->path : QString();
}

// Accepts only with a selected node, so Result has a node to read after OK.
void Tfmove::btnokClick() {
  if (!tree->Selected()) {
    Messages().ShowMessage(this, QStringLiteral("Please select a target directory."));
    return;
  }
  accept();
}

bool ShowMoveDialog(const QString& projectDirectory, QString& directory, QWidget* parent) {
  Tfmove dialog(projectDirectory, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reached on OK only: after a cancel `directory` keeps the caller's value.
  directory = dialog.Result();
  return true;
}
