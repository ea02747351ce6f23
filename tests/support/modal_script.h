#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

// Answers the modal dialogs that commands open, in order: each step gets the dialog that is
// open and must close it. A dialog of another class than the step expects is rejected with
// a warning.
class TModalScript final : public QObject {
 public:
  TModalScript();

  template <typename TDialog>
  void then(std::function<void(TDialog*)> step) {
    steps_.append([step](QWidget* widget) {
      auto* dialog = qobject_cast<TDialog*>(widget);
      if (!dialog) {
        qWarning("unexpected dialog %s", widget->metaObject()->className());
        static_cast<QDialog*>(widget)->reject();
        return;
      }
      step(dialog);
    });
  }

  // How many dialogs were answered.
  int opened = 0;
  bool Done() const { return steps_.isEmpty(); }

 private:
  void poll();

  QTimer timer_;
  QList<std::function<void(QWidget*)>> steps_;
};

// The objectName of the control of `window` that has the focus, once the focus is in that
// window (a dialog that has just opened gets it when it is activated); empty when it never is.
QString FocusedControlIn(const QWidget* window);
