#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The program's file dialogs, behind one interface so tests choose files without a person.
class TFileDialogs {
 public:
  virtual ~TFileDialogs() = default;

  // A file to open: the open dialog with its filter; empty when cancelled.
  virtual QString OpenFileName(QWidget* parent) = 0;

  struct TSaveChoice {
    QString path;
    int encodingIndex = 0;
  };
  // The save dialog with the encoding list `encodings` below the file name, `suggested` as
  // file name and `encodingIndex` preselected; nothing when cancelled.
  virtual std::optional<TSaveChoice> SaveFileName(QWidget* parent, const QString& suggested,
                                                  const QStringList& encodings,
                                                  int encodingIndex) = 0;

  // A file to open: the open dialog with `filters` ("INI files (*.ini)", ...), `defaultSuffix`
  // (without dot, may be empty) and `initialPath` preselected; empty when cancelled. Not pure,
  // so implementations that have no use for it need not answer it: the base cancels.
  virtual QString OpenFileWithFilter(QWidget* parent, const QString& defaultSuffix,
                                     const QStringList& filters, const QString& initialPath);

  // An existing folder, from the folder picker titled `title` that starts in `startFolder`
  // when that exists; empty when cancelled. Not pure either: the base cancels.
  virtual QString ExistingDirectory(QWidget* parent, const QString& title,
                                    const QString& startFolder);
};

// The dialogs in use. Never null.
TFileDialogs& FileDialogs();

// Replaces the dialogs in use (not owned); nullptr restores the default.
void SetFileDialogs(TFileDialogs* dialogs);
