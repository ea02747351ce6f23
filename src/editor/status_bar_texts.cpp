/*
 * Builds the status bar's panel texts from a snapshot of the active editor, if there is one.
 */
#include "editor/status_bar_texts.h"

std::array<QString, 4> StatusBarTexts(const QString& stateText,
                                      const std::optional<TEditorStatus>& editor) {
  std::array<QString, 4> texts;
  texts[0] = stateText;
  if (!editor) return texts;

  if (editor->line >= 1 && editor->column >= 1) {
    texts[1] = QString::asprintf("%4d:%3d ", editor->line, editor->column);
  }
  texts[2] = editor->modified ? QStringLiteral("Modified") : QStringLiteral("-");
  const std::array<QString, 3> modes = EditModeTexts();
  // Read-only wins over the insert mode. The indices rely on the order in EditModeTexts().
  texts[3] = editor->readOnly ? modes[2] : editor->insertMode ? modes[0] : modes[1];
  return texts;
}

std::array<QString, 3> EditModeTexts() {
  return {QStringLiteral("Insert"), QStringLiteral("Overwrite"), QStringLiteral("Read Only")};
}
