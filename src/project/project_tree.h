#pragma once

#include <QFileIconProvider>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// What a file or folder node of a project tree knows. Nodes without one: a project's root,
// "No project loaded" and the placeholders under unread folders.
struct PROJECT_TREEDATA {
  bool isDirectory = false;
  // The children are read and need not be read again on expansion. Only the move dialog's
  // root sets it; every other folder is read again each time it expands.
  bool childrenLoaded = false;
  QString path;  // full path; folders read from disk have no trailing '/'
};

// The folder tree of a project on a QTreeWidget: reads folder levels into nodes, folders
// before files, reads a folder again whenever it expands, and finds nodes and their records.
// The records live in the nodes: deleting a node frees its record. UI thread only.
class TProjectTree final : public QObject {
  Q_OBJECT

 public:
  enum class TContent {
    ProjectFiles,    // folders, and files whose extension is in the project extensions setting
    DirectoriesOnly  // folders only, no filter
  };

  // Works on `view` (not owned), which keeps its records as long as it keeps its nodes.
  TProjectTree(QTreeWidget* view, TContent content, QObject* parent = nullptr);

  QTreeWidget* View() const { return view_; }

  // The record of a node, or null for a node without one (and for null).
  static PROJECT_TREEDATA* Record(QTreeWidgetItem* node);

  // Adds a node with a record below `parent` (a top-level node for null), with the icon of
  // its path and, for a folder, the placeholder child.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text,
                           const PROJECT_TREEDATA& record);

  // Adds the entries of `directory` below `parent`: folders first, then files, each sorted by
  // name as a file manager sorts them (TNameOrder). A folder that cannot be read adds nothing.
  void LoadDirectory(QTreeWidgetItem* parent, const QString& directory);

  // Shows a project: a root named after it, its directory's first level read and expanded.
  void ShowProject(const QString& name, const QString& directory);
  // Shows the single node "No project loaded".
  void ShowNoProject();
  void ClearTree();
  // Deletes the children of `node` (the first node for null) with their records.
  void DeleteChildren(QTreeWidgetItem* node);

  QTreeWidgetItem* FirstNode() const;
  // The selected node, or null.
  QTreeWidgetItem* Selected() const;
  // The first node in tree order whose record's path is `path` exactly, or null.
  QTreeWidgetItem* FindNode(const QString& path) const;
  // Whether `node` is `ancestor` or lies below it.
  static bool IsSameOrBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor);

  // The tree as text for tests: one node a line, two spaces of indent per level, folders
  // with a trailing '/'.
  QString Dump() const;

 private:
  void Expanding(QTreeWidgetItem* node);
  QTreeWidgetItem* newNode(const QString& text, const PROJECT_TREEDATA& record);

  QTreeWidget* view_;
  TContent content_;
  QFileIconProvider icons_;
};
