/*
 * Keeps the entries of combo boxes in text files in the configuration folder. Adding writes the
 * whole list anew, loading replaces it, and moving an entry to the top changes the box alone and
 * leaves saving to the caller.
 */
#include "widgets/combo_history.h"

#include <QComboBox>
#include <QFileInfo>

#include "base/config_dir.h"
#include "base/text_list_file.h"

bool AddComboHistory(QComboBox* box, const QString& fileName, QString* error) {
  const QString text = box->currentText();
  if (text.trimmed().isEmpty() ||
      box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
    return true;
  }
  box->insertItem(0, text);
  box->setCurrentIndex(0);
  return WriteTextLines(GetConfigDir() + fileName, ComboItems(box), error);
}

void LoadComboHistory(QComboBox* box, const QString& fileName) {
  const QString path = GetConfigDir() + fileName;
  if (!QFileInfo::exists(path)) return;
  // Clearing an editable box also empties its text, so what the user had typed is kept and put
  // back.
  const QString text = box->currentText();
  box->clear();
  box->addItems(ReadTextLines(path));
  if (box->isEditable()) box->setEditText(text);
}

QStringList ComboItems(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

void MoveComboTextToTop(QComboBox* box, const QString& text) {
  const int old = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Removed before the insertion, which would shift `old` by one.
  if (old >= 0) box->removeItem(old);
  box->insertItem(0, text);
  box->setCurrentIndex(0);
  box->setEditText(text);
}
