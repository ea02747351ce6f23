#pragma once

#include <QString>

// The system's message for an errno value; 0 stands for the calling thread's current errno.
// Safe to call from any thread.
QString SysErrorText(int code = 0);
