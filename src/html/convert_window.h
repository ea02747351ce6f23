#pragma once

#include <QDialog>
#include <memory>

class QHBoxLayout;
class QPushButton;
class QSplitter;
class QsciScintilla;
class THtmlCodeConverter;
class TPaneEditActions;

// The layout and behaviour the HTML converter windows share: HTML in the left pane, program
// text in the right one, ">>" converts left to right and "<<" right to left, each replacing
// the whole target pane. The panes share one set of edit actions and one context menu.
class THtmlConvertWindow : public QDialog {
  Q_OBJECT

 public:
  // Centres the window on its screen and shows it modally.
  void ShowModal();

  QsciScintilla* mmhtml = nullptr;
  QPushButton* Button1 = nullptr;  // ">>"
  QPushButton* Button2 = nullptr;  // "<<"
  QsciScintilla* mmjs = nullptr;
  QSplitter* splitter = nullptr;
  TPaneEditActions* editActions = nullptr;

 protected:
  // `codeHeader` is the right pane's header text.
  THtmlConvertWindow(const QString& caption, const QString& codeHeader, QWidget* parent);

  // The converter for the next conversion, or null when the window refuses to convert (after
  // telling the user why).
  virtual std::unique_ptr<THtmlCodeConverter> Converter() = 0;

  // The right pane's header row, for controls a window adds beside the header text.
  QHBoxLayout* codeHeaderRow = nullptr;

 private:
  void Button1Click();
  void Button2Click();
};
