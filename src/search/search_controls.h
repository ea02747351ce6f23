#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The controls the search dialogs share, each named as given.

// An editable box for a search text, whose list is a history the dialog keeps itself.
QComboBox* SearchTextBox(const char* name);

// The three option boxes of every search: case, whole words, regular expression, stacked.
struct TSearchOptionNames {
  const char* caseSensitive;
  const char* wholeWords;
  const char* regularExpression;
};
QVBoxLayout* SearchOptionBoxes(const TSearchOptionNames& names, QCheckBox*& caseSensitive,
                               QCheckBox*& wholeWords, QCheckBox*& regularExpression);

// A group of two exclusive choices, the first one chosen.
struct TChoice {
  QString text;
  const char* name;
};
QGroupBox* TwoChoiceGroup(const QString& title, const char* name, const TChoice& first,
                          QRadioButton*& firstButton, const TChoice& second,
                          QRadioButton*& secondButton);

// "OK" (the default button) and "Cancel" (which rejects `dialog`), right-aligned. What OK
// does is the dialog's to connect.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);
