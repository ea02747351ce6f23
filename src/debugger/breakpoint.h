#pragma once

#include <QString>

// What Xdebug still has to be told about a breakpoint changed during a session.
// A moved breakpoint is removed from Xdebug (pcUpdate) and then set at its new line (pcSet):
// breakpoint_update cannot move it without corrupting Xdebug 3.2's breakpoint table.
enum TPendingChange { pcNone, pcUpdate, pcRemove, pcSet };

// A line breakpoint of one file. Breakpoints outlive debug sessions; each new session sends
// them all again.
struct TBreakPoint {
  int Line = -1;             // 1-based
  QString FileName;          // local path, as the editor knows it
  int SetTransactionId = 0;  // of the last breakpoint_set sent for it; 0 if never sent
  QString BreakpointId;      // Xdebug's id for it; empty until its breakpoint_set is answered
  TPendingChange PendingChange = pcNone;
  int SentInSession = 0;  // the session whose start sent it; 0 if none did
};
