/*
 * Connects two toolbar buttons to dialogs and writes their results into the active editor. Each
 * click looks the editor up anew and does nothing without one; a cancelled dialog leaves the text
 * alone.
 */
#include "html/font_commands.h"

#include <QAbstractButton>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/color_helpers.h"
#include "html/color_picker.h"
#include "html/select_font_dialog.h"

// The window is the QObject parent, so it destroys this object along with itself.
TFontCommands::TFontCommands(QAbstractButton* btnselectfont, QAbstractButton* btncolor,
                             TFileManager* files, QWidget* window)
    : QObject(window),
      btnselectfont_(btnselectfont),
      btncolor_(btncolor),
      files_(files),
      window_(window) {
  connect(btnselectfont_, &QAbstractButton::clicked, this, &TFontCommands::btnselectfontClick);
  connect(btncolor_, &QAbstractButton::clicked, this, &TFontCommands::btncolorClick);
}

void TFontCommands::UpdateActions() {
  const bool active = files_->ActiveEditor() != nullptr;
  btnselectfont_->setEnabled(active);
  btncolor_->setEnabled(active);
}

void TFontCommands::btnselectfontClick() {
  Tfeditor* editor = files_->ActiveEditor();
  if (!editor) return;
  const std::optional<QString> tag = PickFontTag(window_);
  if (tag) editor->InsertText(*tag + editor->SelectedText() + QStringLiteral("</font>"));
}

void TFontCommands::btncolorClick() {
  Tfeditor* editor = files_->ActiveEditor();
  if (!editor) return;
  // The selection sets the start colour: "#ff0000" opens the dialog at red, no selection at black.
  // A text that gives no colour inserts nothing.
  if (const std::optional<TColor> color = PickColorFromText(editor->SelectedText(), window_)) {
    editor->InsertText(ColorToHtmlColor(*color));
  }
}
