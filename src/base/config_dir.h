#pragma once

#include <QString>

// The per-user configuration folder: $XDG_CONFIG_HOME/Brannock/Orvell/ (by default
// ~/.config/Brannock/Orvell/), always ending with '/'. Every call creates the folder and its
// missing parents when they do not exist; a failure to create it is not reported here, the
// next file operation in it fails instead.
QString GetConfigDir();

// "UserData/" in the configuration folder, where the HTML aids keep their lists. Not created
// here: the writers create it when they first need it.
QString UserDataDir();

// The folder that holds the program's data files: the executable's own folder when the data
// lies there (a build tree), else ../share/talvenix/ beside it (an installed build). Ends with '/'.
QString GetProgramDataDir();
