#pragma once

#include <QObject>
#include <functional>

class QToolButton;
class QWidget;
class TFileManager;
class Tfeditor;
class THtmlToolbar;

// The HTML toolbar's markup buttons: each puts its markup into the active editor, in place of
// the selection. The whole toolbar is enabled exactly while there is an active editor.
// UI thread only.
class THtmlCommands final : public QObject {
  Q_OBJECT

 public:
  // Nothing is owned; the commands live as long as `window`.
  THtmlCommands(THtmlToolbar* plfastbar, TFileManager* files, QWidget* window);

  // Enables the toolbar while an editor is active; run when the program is idle.
  void UpdateActions();

 private:
  // Runs `command` on the active editor when a click on `button` finds one.
  void onEditor(QToolButton* button, std::function<void(Tfeditor*)> command);
  // Wraps the selection in a tag pair and selects the result, tags included, so a second
  // click wraps it again.
  void onWrapSelecting(QToolButton* button, const char* tag);
  void btninsertimgClick(Tfeditor* editor);
  void btntrClick(Tfeditor* editor);

  THtmlToolbar* plfastbar_;
  TFileManager* files_;
  QWidget* window_;
};
