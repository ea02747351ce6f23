/*
 * Gives several editor panes one shared set of edit actions and one context menu. An event filter
 * on the panes' viewports notes which pane was pressed last, and a triggered action runs on that
 * pane. Changes of text, selection or clipboard, and a switch of pane, all lead to
 * UpdateActions(), which works out the enabled states afresh.
 */
#include "html/pane_edit_actions.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QIcon>
#include <QMenu>

#include "widgets/themed_icon.h"

// `panes` must hold at least one pane, because the first is active before any mouse press. The
// window owns this object as its QObject parent.
TPaneEditActions::TPaneEditActions(const QList<QsciScintilla*>& panes, QWidget* window)
    : QObject(window), panes_(panes), active_(panes.first()), window_(window) {
  actUndo = newAction("actUndo", QStringLiteral("Undo"), QStringLiteral("Ctrl+Z"), "edit-undo",
                      [](QsciScintilla* pane) { pane->undo(); });
  actRedo = newAction("actRedo", QStringLiteral("Redo"), QStringLiteral("Ctrl+Shift+Z"),
                      "edit-redo", [](QsciScintilla* pane) { pane->redo(); });
  actCut = newAction("actCut", QStringLiteral("Cut"), QStringLiteral("Ctrl+X"), "edit-cut",
                     [](QsciScintilla* pane) { pane->cut(); });
  actCopy = newAction("actCopy", QStringLiteral("Copy"), QStringLiteral("Ctrl+C"), "edit-copy",
                      [](QsciScintilla* pane) { pane->copy(); });
  actPaste = newAction("actPaste", QStringLiteral("Paste"), QStringLiteral("Ctrl+V"), "edit-paste",
                       [](QsciScintilla* pane) { pane->paste(); });
  actDelete = newAction("actDelete", QStringLiteral("Delete"), QString(), "edit-delete",
                        [](QsciScintilla* pane) { pane->removeSelectedText(); });
  actSelectAll = newAction("actSelectAll", QStringLiteral("Select All"), QStringLiteral("Ctrl+A"),
                           "edit-select-all", [](QsciScintilla* pane) { pane->selectAll(); });

  menu = new QMenu(window);
  menu->setObjectName(QStringLiteral("pmedit"));
  menu->addActions({actUndo, actRedo});
  menu->addSeparator();
  menu->addActions({actCut, actCopy, actPaste, actDelete});
  menu->addSeparator();
  menu->addAction(actSelectAll);

  for (QsciScintilla* pane : panes_) {
    // A scroll area receives its mouse presses on the viewport, so a filter on the pane itself
    // would miss them.
    pane->viewport()->installEventFilter(this);
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click passes the event filter first, so the menu acts on the pane under the mouse.
    // Scroll areas report the position in viewport coordinates, hence the mapping through the
    // viewport.
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& at) { menu->popup(pane->viewport()->mapToGlobal(at)); });
    connect(pane, &QsciScintilla::textChanged, this, &TPaneEditActions::UpdateActions);
    connect(pane, &QsciScintilla::selectionChanged, this, &TPaneEditActions::UpdateActions);
  }
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          &TPaneEditActions::UpdateActions);
  // No signal has come yet, so the first states are set directly.
  UpdateActions();
}

QAction* TPaneEditActions::newAction(const char* name, const QString& caption,
                                     const QString& shortcut, const char* icon,
                                     std::function<void(QsciScintilla*)> run) {
  auto* action = new QAction(ThemedIcon(QLatin1String(icon)), caption, window_);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(QKeySequence(shortcut));
  action->setProperty("category", QStringLiteral("Edit"));
  // active_ is read when the action fires, not when it is created; this lets one action serve all
  // panes.
  connect(action, &QAction::triggered, this, [this, run = std::move(run)] { run(active_); });
  window_->addAction(action);
  return action;
}

void TPaneEditActions::UpdateActions() {
  const bool selection = active_->hasSelectedText();
  actUndo->setEnabled(active_->isUndoAvailable());
  actRedo->setEnabled(active_->isRedoAvailable());
  actCut->setEnabled(selection);
  actCopy->setEnabled(selection);
  // Paste needs a pane that accepts it, which a read-only one does not, and text on the clipboard:
  // an image alone leaves it disabled.
  actPaste->setEnabled(active_->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0 &&
                       !QApplication::clipboard()->text().isEmpty());
  actDelete->setEnabled(selection);
  actSelectAll->setEnabled(active_->length() > 0);
}

bool TPaneEditActions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (QsciScintilla* pane : panes_) {
      if (pane->viewport() == watched && pane != active_) {
        active_ = pane;
        UpdateActions();
      }
    }
  }
  // The base class returns false, so the press still reaches the pane and places its caret.
  return QObject::eventFilter(watched, event);
}
