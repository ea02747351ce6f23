/*
 * Builds the controls the search dialogs have in common. Each function returns the layout or
 * widget that the caller places, and hands back the single boxes and buttons through reference
 * parameters for the caller to read or connect. The controls start without a parent and get one
 * when their layout is installed in a widget.
 */
#include "search/search_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/object_name.h"

QComboBox* SearchTextBox(const char* name) {
  auto* box = named(new QComboBox, name);
  box->setEditable(true);
  // Enter in the box would otherwise add the text to the list, which is meant to change only
  // through the dialog's own history code.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(280);
  return box;
}

QVBoxLayout* SearchOptionBoxes(const TSearchOptionNames& names, QCheckBox*& caseSensitive,
                               QCheckBox*& wholeWords, QCheckBox*& regularExpression) {
  caseSensitive = named(new QCheckBox(QStringLiteral("C&ase sensitivity")), names.caseSensitive);
  wholeWords = named(new QCheckBox(QStringLiteral("&Whole words only")), names.wholeWords);
  regularExpression =
      named(new QCheckBox(QStringLiteral("&Regular expression")), names.regularExpression);
  // The order counts: the search dialog inserts its own boxes into this layout by index.
  auto* layout = new QVBoxLayout;
  layout->addWidget(caseSensitive);
  layout->addWidget(wholeWords);
  layout->addWidget(regularExpression);
  return layout;
}

QGroupBox* TwoChoiceGroup(const QString& title, const char* name, const TChoice& first,
                          QRadioButton*& firstButton, const TChoice& second,
                          QRadioButton*& secondButton) {
  auto* group = named(new QGroupBox(title), name);
  // The layout makes both buttons children of the group, and radio buttons exclude each other only
  // among siblings.
  auto* layout = new QVBoxLayout(group);
  firstButton = named(new QRadioButton(first.text), first.name);
  secondButton = named(new QRadioButton(second.text), second.name);
  firstButton->setChecked(true);
  layout->addWidget(firstButton);
  layout->addWidget(secondButton);
  layout->addStretch();
  return group;
}

QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
  ok = named(new QPushButton(QStringLiteral("OK")), "btnOK");
  ok->setDefault(true);
  cancel = named(new QPushButton(QStringLiteral("Cancel")), "btnCancel");
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
