#pragma once

#include <QApplication>

// The application object: names the program and shows an exception that escapes a user
// command in a message box instead of ending the program.
class TApplication final : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
