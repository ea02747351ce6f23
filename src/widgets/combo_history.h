#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// History files of combo boxes, in the configuration folder, one entry a line, newest first.

// When the box's text is not blank and not yet one of its items (exact comparison), inserts
// it as the first item and writes all items to `fileName`. Otherwise changes nothing, neither
// the items nor the file. Returns false with `error` set when the file cannot be written.
bool AddComboHistory(QComboBox* box, const QString& fileName, QString* error = nullptr);

// Replaces the box's items by the lines of `fileName` when that file exists.
void LoadComboHistory(QComboBox* box, const QString& fileName);

// The box's items, in order.
QStringList ComboItems(const QComboBox* box);

// Makes `text` the box's first item, removed from where it stood before, and its text.
void MoveComboTextToTop(QComboBox* box, const QString& text);
