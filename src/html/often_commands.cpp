/*
 * Puts often-used texts into the active editor. Closing the box's list and double-clicking its
 * field both lead to cmboftenCloseUp, which takes the current entry, lets the user edit it first
 * when needed, and inserts it. LoadItems fills the box at the start and again after the list has
 * been edited.
 */
#include "html/often_commands.h"

#include <QToolButton>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/insert_text_dialog.h"
#include "html/often_box.h"
#include "html/often_text_editor.h"
#include "html/often_texts.h"

TOftenCommands::TOftenCommands(TOftenBox* cmboften, QToolButton* btnoften, TFileManager* files,
                               QWidget* window)
    : QObject(window), cmboften_(cmboften), files_(files), window_(window) {
  connect(cmboften_, &TOftenBox::closeUp, this, &TOftenCommands::cmboftenCloseUp);
  // Sharing the slot lets a double click insert the selected entry again without opening the list.
  connect(cmboften_, &TOftenBox::doubleClicked, this, &TOftenCommands::cmboftenCloseUp);
  connect(btnoften, &QToolButton::clicked, this, &TOftenCommands::btnoftenClick);
  LoadItems();
}

void TOftenCommands::LoadItems() {
  // When the read yields nothing, the box keeps the entries it already had.
  if (const auto entries = ReadOftenTexts()) {
    cmboften_->clear();
    cmboften_->addItems(*entries);
  }
  // With no entry selected, closing the list without a choice inserts nothing. The prompt is set
  // afterwards because this call clears the field.
  cmboften_->setCurrentIndex(-1);
  cmboften_->setEditText(QStringLiteral("Please select ..."));
}

void TOftenCommands::cmboftenCloseUp() {
  Tfeditor* editor = files_->ActiveEditor();
  const int index = cmboften_->currentIndex();
  if (!editor || index < 0) return;
  QString text = OftenEntryText(cmboften_->itemText(index));
  // An empty entry, or a label with nothing after it, must not delete the selection.
  if (text.isEmpty()) return;
  if (OftenTextNeedsReview(text)) {
    const std::optional<QString> edited = TfInsertText::Run(text, window_);
    if (!edited) return;
    text = *edited;
  }
  editor->InsertText(text);
}

void TOftenCommands::btnoftenClick() {
  if (Tfoftentexteditor::Run(window_)) LoadItems();
}
