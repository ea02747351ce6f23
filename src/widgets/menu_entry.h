#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;

// Adds an entry that is not an action of an action table to `menu`: a new action owned by the
// menu, with `name` as objectName, its caption and its shortcut (none by default).
QAction* AddMenuEntry(QMenu* menu, const char* name, const QString& caption,
                      const QKeySequence& shortcut = {});

// `text` as a menu entry shows it literally: each '&' doubled, so a path such as
// "/srv/a&b.php" neither loses its ampersand nor gains a mnemonic.
QString LiteralMenuText(QString text);
