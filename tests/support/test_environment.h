#pragma once

#include <QString>
#include <QtGlobal>

// Where a test may write: the configuration folder below XDG_CONFIG_HOME, emptied so each test
// starts from a fresh configuration. CTest gives every test its own XDG_CONFIG_HOME; a test
// binary started by hand without one gets a folder under the system's temporary folder, so
// a test never touches the user's real configuration.
QString FreshConfigDir();

// A port on 127.0.0.1 that nothing listens on right now; 0 when none could be found.
quint16 FreePort();
