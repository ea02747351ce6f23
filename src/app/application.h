#pragma once

#include <QApplication>
#include <thread>

// Has fontconfig read its configuration (some dozens of XML files, read on first use, which is
// the first text of the first window) on another thread from construction until Wait.
class TFontConfigurationReading {
 protected:
  TFontConfigurationReading();
  ~TFontConfigurationReading();
  void Wait();

 private:
  std::thread reading_;
};

// The application object: names the program and shows an exception that escapes a user
// command in a message box instead of ending the program. Fontconfig reads its configuration
// while the application connects to the display; that is over when the constructor returns,
// and Qt's font database then finds it done.
class TApplication final : private TFontConfigurationReading, public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
