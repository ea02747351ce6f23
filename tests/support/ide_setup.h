#pragma once

#include "settings/php_setup_detect.h"

// Writes the IDE's own php.ini (and, with `apache`, its httpd.conf) as Detect does, for a free
// debug port and a free web port, and points appSettings at them: the found php with that
// php.ini, ".php" files, the debug server's host and port and, with `apache`, the found Apache.
// False, with a warning naming what is missing, when a file could not be written.
bool UseIdeSetup(const TPhpSetup& found, bool apache);
