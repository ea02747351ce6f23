/*
 * Keeps a combo box's entries in a text file in the configuration folder, newest first, and adds a
 * text only when it is not blank or already listed.
 */
#include "app/combo_history.h"

#include <QComboBox>
#include <QFileInfo>

#include "app/config_dir.h"
#include "app/text_list_file.h"

bool AddComboHistory(QComboBox* box, const QString& fileName, QString* error) {
  const QString text = box->currentText();
  if (text.trimmed().isEmpty() || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
    return true;
  }
  box->insertItem(0, text);
  box->setCurrentIndex(0);
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return WriteTextLines(GetConfigDir() + fileName, items, error);
}

void LoadComboHistory(QComboBox* box, const QString& fileName) {
  const QString path = GetConfigDir() + fileName;
  if (!QFileInfo::exists(path)) return;
  // Clearing also empties the edit field, so what it held is put back afterwards.
  const QString text = box->currentText();
  box->clear();
  box->addItems(ReadTextLines(path));
  if (box->isEditable()) box->setEditText(text);
}
