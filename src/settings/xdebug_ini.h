#pragma once

#include <QString>

// The section "Xdebug" of a php.ini, read and written in place with the profile-file rules
// (every other line stays byte for byte), with the keys of the Xdebug version installed:
// Xdebug 3 ignores the Xdebug 2 keys, so writing those alone would leave debugging off.

// What the xDebug page shows. Each is read from the Xdebug 3 key when present, else from the
// Xdebug 2 key, and is empty when neither is in the section.
struct TXdebugIniValues {
  QString extension;  // zend_extension, else zend_extension_ts
  QString host;       // xdebug.client_host, else xdebug.remote_host
  QString port;       // xdebug.client_port, else xdebug.remote_port, as written
};

// Reads the section of `phpIniPath`; all empty when the file or the section is missing.
TXdebugIniValues ReadXdebugIni(const QString& phpIniPath);

// What the PHP interpreter says about Xdebug, asked with its default php.ini and scan folder.
struct TXdebugProbe {
  bool ran = false;  // false when the interpreter could not be run; see `error`
  QString error;
  QString version;      // "3.2.0"; empty when Xdebug is not loaded or known
  bool loaded = false;  // Xdebug is loaded without any php.ini of ours (e.g. by conf.d)
  QString loadedIni;    // php_ini_loaded_file(), empty when it runs without one
  QString extensionDir;
  QString phpVersion;  // "8.2"
};

// Runs `phpExe` (argument list, no shell, Xdebug's own mode off so nothing tries to connect).
// When Xdebug is not loaded and `extensionPath` is given, the version is asked of that file
// loaded alone. Blocks for at most a few seconds.
TXdebugProbe ProbeXdebug(const QString& phpExe, const QString& extensionPath = QString());

// 3 for "3.2.0", 2 for "2.9.8"; 0 when the text holds no version.
int XdebugMajorVersion(const QString& version);

// What "Save Change to php.ini" writes.
struct TXdebugIniWrite {
  QString extension;
  QString host;
  QString port;  // must hold an integer; see WriteXdebugIni
  int majorVersion = 3;
  // Xdebug 3 only: whether to write zend_extension. A php.ini that loads Xdebug a second time
  // makes PHP print "Cannot load Xdebug - it was already loaded", so it is written only when
  // nothing else loads it (and never when the extension box is blank).
  bool writeExtension = true;
};

// Empty when the values can be written into php.ini; else the message that refuses them: a
// line break in a value would end its line, and the rest would be read as a line of its own.
QString XdebugIniProblem(const TXdebugIniWrite& values);

// Writes the section "Xdebug" of `phpIniPath`, key by key in this order.
// Xdebug 3 (and unknown versions): zend_extension, xdebug.mode=debug, xdebug.client_host,
//   xdebug.client_port, xdebug.start_with_request=trigger.
// Xdebug 2: zend_extension_ts, xdebug.remote_host, xdebug.remote_port, xdebug.remote_mode=req,
//   xdebug.remote_enable=1, xdebug.remote_handler=dbgp.
// Existing keys change their value in their line, missing ones go to the end of the section,
// a missing section goes to the end of the file. A missing file is an error and is not
// created. Values that XdebugIniProblem refuses write nothing. A port that is not an integer
// stops the writing there with a conversion error, the keys before it saved. False with a
// reason on failure.
bool WriteXdebugIni(const QString& phpIniPath, const TXdebugIniWrite& values,
                    QString* error = nullptr);
