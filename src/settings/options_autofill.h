#pragma once

#include <QString>

// What the options dialog fills in by itself after a file was chosen with a "..." button. Only
// blank boxes are filled, and only with files that exist.

struct TPhpPaths {
  QString exe;
  QString ini;
  QString manual;
};

// Looks in the chosen file's folder for php, php.ini and the manual (php_manual_en.chm or
// php_manual_en.html), in this order, and puts each found one into its box when that is blank.
TPhpPaths PhpAutoFill(const QString& chosenFile, const TPhpPaths& boxes);

struct TApachePaths {
  QString exe;
  QString conf;
};

// Looks below the parent of the chosen file's folder: Apache's own layout (bin/httpd or
// bin/apache2 with conf/httpd.conf) and Debian's (usr/sbin/apache2 beside etc/apache2/). A
// Debian apache2.conf cannot run alone, so in that layout the conf box gets `ideHttpdConf`, the
// IDE's own configuration, when that file exists.
TApachePaths ApacheAutoFill(const QString& chosenFile, const TApachePaths& boxes,
                            const QString& ideHttpdConf);
