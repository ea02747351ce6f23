/*
 * Creates named menu entries outside the action tables and escapes text that Qt would otherwise
 * search for mnemonics.
 */
#include "widgets/menu_entry.h"

#include <QMenu>

#include "widgets/object_name.h"

QAction* AddMenuEntry(QMenu* menu, const char* name, const QString& caption,
                      const QKeySequence& shortcut) {
  QAction* entry = named(menu->addAction(caption), name);
  entry->setShortcut(shortcut);
  return entry;
}

QString LiteralMenuText(QString text) { return text.replace(u'&', QLatin1String("&&")); }
