/*
 * Keeps one connection's record of its breakpoints, found by serial, by transaction id or by
 * Xdebug's id, and clears what belonged to a session when it ends. The lookups by id scan the map
 * and give 0 for no match.
 */
#include "debugger/debug_session.h"

#include "debugger/dbgp_transport.h"

TDebugSession::TDebugSession(qsizetype maxPacketSize)
    : Transport(std::make_unique<TDbgpTransport>(nullptr, maxPacketSize)) {}

// Defined here because unique_ptr needs the complete TDbgpTransport to delete it.
TDebugSession::~TDebugSession() = default;

void TDebugSession::End() {
  Debugging = false;
  CurrentLine = -1;
  InitStep = TInitStep::Done;
  AwaitedId = 0;
  RunAfterId = 0;
  Answers.clear();
  Breakpoints.clear();
  ReturnValue.reset();
  ResolvedEarly.clear();
  BreakException.clear();
  BreakExceptionMessage.clear();
}

TSentBreakpoint* TDebugSession::Sent(int serial) {
  const auto found = Breakpoints.find(serial);
  return found == Breakpoints.end() ? nullptr : &*found;
}

int TDebugSession::SerialSetBy(int transactionId) const {
  for (auto sent = Breakpoints.cbegin(); sent != Breakpoints.cend(); ++sent) {
    if (sent->SetTransactionId == transactionId) return sent.key();
  }
  return 0;
}

int TDebugSession::SerialOf(const QString& id) const {
  // Breakpoints not yet answered have an empty Id, so an empty search would match one of them.
  if (id.isEmpty()) return 0;
  for (auto sent = Breakpoints.cbegin(); sent != Breakpoints.cend(); ++sent) {
    if (sent->Id == id) return sent.key();
  }
  return 0;
}
