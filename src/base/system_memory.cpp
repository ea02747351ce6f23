#include "base/system_memory.h"

#include <sys/sysinfo.h>

// The installed memory, not /proc/meminfo's MemAvailable: the about box tells what the machine
// has, a figure that does not change from one look to the next, and sysinfo() gives it without
// parsing a text file. It is the same number as MemTotal in /proc/meminfo.
quint64 TotalPhysicalMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return quint64(info.totalram) * info.mem_unit;
}

quint64 WholeMegabytes(quint64 bytes) { return bytes / 1024 / 1024; }
