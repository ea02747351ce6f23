#pragma once

#include <QString>
#include <functional>

class QWidget;
class TProjectSettings;

enum class TProjectOpenResult { Opened, Failed, Declined };

// Opens a project through `open` (one of the open calls of `project`, which fills the error
// text). When that fails because the project file exists but cannot be used
// (TProjectSettings::UnusableFile), asks through Messages() whether to start afresh, naming
// the file, the reason and the name the old file will be kept under; on yes the old file is
// renamed aside, never over another file, and `open` runs again. (The failed open has already
// rolled back or removed any journal SQLite left beside it.) `fresh` names what the user gets ("a
// fresh default project").
//
// Failed: `error` holds the text to tell the user. Declined: the user said no to the question,
// which showed `error`. UI thread only.
TProjectOpenResult OpenOfferingFreshFile(TProjectSettings& project,
                                         const std::function<bool(QString&)>& open,
                                         const QString& fresh, QWidget* parent, QString& error);
