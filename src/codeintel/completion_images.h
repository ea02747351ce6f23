#pragma once

class QsciScintilla;

// Gives `editor` the images of the completion list, one per TCompletionGroup and registered
// under the group's number: a small coloured square with a letter (C class, F function or
// method, P property, V variable, K constant, k keyword, · other), in colours that read on a
// light and on a dark list alike.
void RegisterCompletionImages(QsciScintilla* editor);
