#pragma once

#include <QtGlobal>

// The machine's total physical memory in bytes; 0 when the system does not say.
quint64 TotalPhysicalMemoryBytes();

// Bytes as whole megabytes (divided by 1024 twice, the remainder dropped), as the about box
// shows them: 2 GiB gives 2048.
quint64 WholeMegabytes(quint64 bytes);
