#include "base/sys_error.h"

#include <cerrno>
#include <cstring>

QString SysErrorText(int code) {
  if (code == 0) code = errno;
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return QString::fromLocal8Bit(text);
}
