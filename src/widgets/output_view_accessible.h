#pragma once

#include <QAccessibleWidget>

class TOutputView;

// What assistive technology (a screen reader) reads of an output view: its text, the caret and
// the selection, as of the read-only text edit whose place the view took. The user may move
// the caret and select through it; the text cannot be changed. Made for every TOutputView by
// the factory the view installs. UI thread only.
class TOutputViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TOutputViewAccessible(TOutputView* view);

  // The factory for QAccessible::installFactory: an interface for a TOutputView, else null.
  static QAccessibleInterface* Create(const QString& className, QObject* object);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  // QAccessibleTextInterface: offsets are positions in the view's plain text.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TOutputView* view() const;
};
