#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class QsciScintilla;

// The edit actions (category "Edit") and the context menu that several text panes of one
// window share. They act on the active pane: the one that last received a mouse press, the
// first pane until then. Their enabled states follow that pane. UI thread only.
class TPaneEditActions final : public QObject {
  Q_OBJECT

 public:
  // The actions are added to `window`, so their shortcuts work anywhere in it.
  TPaneEditActions(const QList<QsciScintilla*>& panes, QWidget* window);

  QsciScintilla* ActivePane() const { return active_; }

  // Sets every action's enabled state from the active pane.
  void UpdateActions();

  QAction* actUndo = nullptr;
  QAction* actRedo = nullptr;
  QAction* actCut = nullptr;
  QAction* actCopy = nullptr;
  QAction* actPaste = nullptr;
  QAction* actDelete = nullptr;
  QAction* actSelectAll = nullptr;
  QMenu* menu = nullptr;  // Undo, Redo, -, Cut, Copy, Paste, Delete, -, Select All

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* newAction(const char* name, const QString& caption, const QString& shortcut,
                     const char* icon, std::function<void(QsciScintilla*)> run);

  QList<QsciScintilla*> panes_;
  QsciScintilla* active_;
  QWidget* window_;
};
