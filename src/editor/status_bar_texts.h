#pragma once

#include <QString>
#include <array>
#include <optional>

// What the status bar needs to know of the active editor.
struct TEditorStatus {
  int line = 0;    // counted from 1
  int column = 0;  // counted from 1
  bool modified = false;
  bool readOnly = false;
  bool insertMode = true;
};

// The texts of the four status bar panels: the state text as it is; the caret as
// "%4d:%3d " (empty when line or column is below 1); "Modified" or "-"; "Read Only", "Insert"
// or "Overwrite". Without an active editor the last three are empty.
std::array<QString, 4> StatusBarTexts(const QString& stateText,
                                      const std::optional<TEditorStatus>& editor);

// Every text the last panel shows, so it can be made wide enough for each.
std::array<QString, 3> EditModeTexts();
