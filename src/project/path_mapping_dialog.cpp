/*
 * Edits a list of folder pairs in a two-column table. AddRow fills the table from the given
 * mappings, the buttons work on its current row, and Rows reads the cells back as text. OK runs
 * CheckPathMappings on those raw rows and either moves to the faulty cell or accepts, after which
 * Mappings yields the cleaned list. The caller's list changes only after acceptance.
 */
#include "project/path_mapping_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "project/path_mapping_checks.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_service.h"

namespace {

// These two numbers must agree with TPathMappingProblem::column, which btnokClick uses as a table
// column unchanged.
constexpr int kServerColumn = 0;
constexpr int kLocalColumn = 1;

// Sets the object name and hands the widget back with its own type, so creating, naming and
// storing it fit in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A table cell without an item yields a null pointer, which counts as empty text here.
QString CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

}  // namespace

Tfpathmappings::Tfpathmappings(const QList<TFolderMapping>& mappings, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fpathmappings"));
  setWindowTitle(QStringLiteral("Path Mappings"));
  lblnote = Named(new QLabel(QStringLiteral("When PHP runs the code from another folder or on "
                                            "another machine (a container, a virtual machine), "
                                            "map each folder as PHP sees it to the same folder "
                                            "here, so breakpoints and breaks find their files."),
                             this),
                  "lblnote");
  lblnote->setWordWrap(true);
  sgmappings = Named(new QTableWidget(0, 2, this), "sgmappings");
  sgmappings->setHorizontalHeaderLabels(
      {QStringLiteral("Folder on the server"), QStringLiteral("Folder here")});
  sgmappings->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  sgmappings->verticalHeader()->setVisible(false);
  sgmappings->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgmappings->setSelectionMode(QAbstractItemView::SingleSelection);
  sgmappings->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  // Tab then leaves the table instead of stepping through its cells, so the buttons can be reached
  // from the keyboard.
  sgmappings->setTabKeyNavigation(false);
  sgmappings->setMinimumSize(560, 180);
  for (const TFolderMapping& mapping : mappings) AddRow(mapping);
  lblnote->setBuddy(sgmappings);

  btnadd = Named(new QPushButton(QStringLiteral("&Add"), this), "btnadd");
  btnremove = Named(new QPushButton(QStringLiteral("&Remove"), this), "btnremove");
  btnbrowse = Named(new QPushButton(QStringLiteral("&Browse..."), this), "btnbrowse");
  btnbrowse->setToolTip(QStringLiteral("Choose the folder here of the selected row"));
  btnok = Named(new QPushButton(QStringLiteral("OK"), this), "btnok");
  btnok->setDefault(true);
  btncancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btncancel");
  // Push buttons in a dialog are auto-default, so Enter would press whichever of these has the
  // focus. Switched off, Enter stays with OK.
  for (QPushButton* button : {btnadd, btnremove, btnbrowse}) button->setAutoDefault(false);
  connect(btnadd, &QPushButton::clicked, this, &Tfpathmappings::btnaddClick);
  connect(btnremove, &QPushButton::clicked, this, &Tfpathmappings::btnremoveClick);
  connect(btnbrowse, &QPushButton::clicked, this, &Tfpathmappings::btnbrowseClick);
  connect(btnok, &QPushButton::clicked, this, &Tfpathmappings::btnokClick);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected only now that both buttons exist, because UpdateButtons uses them without a null
  // check.
  connect(sgmappings, &QTableWidget::currentCellChanged, this, &Tfpathmappings::UpdateButtons);

  auto* side = new QVBoxLayout;
  for (QPushButton* button : {btnadd, btnremove, btnbrowse}) side->addWidget(button);
  side->addStretch();
  auto* table = new QHBoxLayout;
  table->addWidget(sgmappings);
  table->addLayout(side);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblnote);
  layout->addLayout(table);
  layout->addLayout(buttons);
  if (sgmappings->rowCount() > 0) sgmappings->setCurrentCell(0, kServerColumn);
  // An empty table has no current cell to change and so sends no signal; the call sets the first
  // state of the buttons in that case too.
  UpdateButtons();
}

// Gives both cells an item, even for empty folders. btnaddClick and btnbrowseClick rely on this
// when they use item() without a null check. The table owns the items.
void Tfpathmappings::AddRow(const TFolderMapping& mapping) {
  const int row = sgmappings->rowCount();
  sgmappings->insertRow(row);
  sgmappings->setItem(row, kServerColumn, new QTableWidgetItem(mapping.serverFolder));
  sgmappings->setItem(row, kLocalColumn, new QTableWidgetItem(mapping.localFolder));
}

// Keeps unused rows, so an index in this list is also the table's row. Leaving them out here would
// send the caret to the wrong row after a failed check.
QList<TFolderMapping> Tfpathmappings::Rows() const {
  QList<TFolderMapping> rows;
  for (int row = 0; row < sgmappings->rowCount(); ++row) {
    rows.append(
        {CellText(sgmappings, row, kServerColumn), CellText(sgmappings, row, kLocalColumn)});
  }
  return rows;
}

QList<TFolderMapping> Tfpathmappings::Mappings() const { return PathMappingsToKeep(Rows()); }

void Tfpathmappings::UpdateButtons() {
  const bool current = sgmappings->currentRow() >= 0;
  btnremove->setEnabled(current);
  btnbrowse->setEnabled(current);
}

void Tfpathmappings::btnaddClick() {
  AddRow({});
  const int row = sgmappings->rowCount() - 1;
  sgmappings->setCurrentCell(row, kServerColumn);
  sgmappings->setFocus();
  // Opens the editor on the new server cell, so the user can type without a further click.
  sgmappings->editItem(sgmappings->item(row, kServerColumn));
}

void Tfpathmappings::btnremoveClick() {
  const int row = sgmappings->currentRow();
  if (row < 0) return;
  sgmappings->removeRow(row);
  if (sgmappings->rowCount() > 0) {
    // The row that moved up becomes current, or the new last one. Of three rows, removing row 0
    // leaves row 0 current, while removing row 2 gives min(2, 1) = 1.
    sgmappings->setCurrentCell(std::min(row, sgmappings->rowCount() - 1), kServerColumn);
  }
  sgmappings->setFocus();
  // Needed when the last row has gone: no cell is made current then, and Remove and Browse must be
  // disabled.
  UpdateButtons();
}

void Tfpathmappings::btnbrowseClick() {
  const int row = sgmappings->currentRow();
  if (row < 0) return;
  const QString folder = FileDialogs().ExistingDirectory(
      this, QStringLiteral("Folder here"), CellText(sgmappings, row, kLocalColumn).trimmed());
  // An empty answer leaves the cell as it was.
  if (folder.isEmpty()) return;
  sgmappings->item(row, kLocalColumn)->setText(folder);
  sgmappings->setCurrentCell(row, kLocalColumn);
}

void Tfpathmappings::btnokClick() {
  if (const std::optional<TPathMappingProblem> problem = CheckPathMappings(Rows())) {
    Messages().ShowMessage(this, problem->message);
    // Must follow the message, so that the user returns to the faulty cell when the message is
    // closed.
    sgmappings->setCurrentCell(problem->row, problem->column);
    sgmappings->setFocus();
    return;
  }
  accept();
}

bool ShowPathMappingsDialog(QList<TFolderMapping>& mappings, QWidget* parent) {
  Tfpathmappings dialog(mappings, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // `mappings` is both input and output: a cancelled dialog returns before this line and leaves
  // the list alone.
  mappings = dialog.Mappings();
  return true;
}
