#pragma once

#include <QWidget>

class QComboBox;
class TBreakInspector;
class TCallStackView;
class TIDEDebugger;

// The Call Stack tab: the frames of the break shown (TCallStackView) and, while more than one
// request is being debugged, a list of them above: choosing one shows its break, its frames
// and its variables. UI thread only.
class TCallStackPane final : public QWidget {
  Q_OBJECT

 public:
  // `engine` and `inspector` are not owned and must outlive the pane.
  TCallStackPane(TIDEDebugger* engine, TBreakInspector* inspector, QWidget* parent = nullptr);

  TCallStackView* Frames() const { return frames_; }
  QComboBox* Sessions() const { return cmbsessions_; }

 private:
  void ShowSessions();
  void cmbsessionsActivated(int index);

  TIDEDebugger* engine_;
  QComboBox* cmbsessions_;
  TCallStackView* frames_;
};
