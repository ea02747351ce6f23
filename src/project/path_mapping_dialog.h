#pragma once

#include <QDialog>
#include <QList>

#include "base/path_mapping.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "Path Mappings": the folders as PHP sees them (in a container, a virtual machine, on another
// machine) beside the same folders here, one pair a row, in the user's order. Add appends a row
// and starts editing its server folder; Remove takes the current row away; Browse picks the
// folder here of the current row. OK checks the rows (CheckPathMappings) and keeps the dialog
// open on the first problem, with the caret in its cell. Modal; messages go through Messages(),
// the folder picker through FileDialogs().
class Tfpathmappings final : public QDialog {
  Q_OBJECT

 public:
  explicit Tfpathmappings(const QList<TFolderMapping>& mappings, QWidget* parent = nullptr);

  // The rows to keep once the dialog was accepted (PathMappingsToKeep).
  QList<TFolderMapping> Mappings() const;

  QLabel* lblnote = nullptr;
  QTableWidget* sgmappings = nullptr;
  QPushButton* btnadd = nullptr;
  QPushButton* btnremove = nullptr;
  QPushButton* btnbrowse = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

 private:
  void btnaddClick();
  void btnremoveClick();
  void btnbrowseClick();
  void btnokClick();
  void AddRow(const TFolderMapping& mapping);
  // The rows as typed.
  QList<TFolderMapping> Rows() const;
  // Remove and Browse need a current row.
  void UpdateButtons();
};

// Shows Tfpathmappings with `mappings`; on OK `mappings` becomes what the dialog keeps. False
// when cancelled.
bool ShowPathMappingsDialog(QList<TFolderMapping>& mappings, QWidget* parent = nullptr);
