#include "debugger/debug_session.h"

#include "debugger/dbgp_transport.h"

TDebugSession::TDebugSession(qsizetype maxPacketSize)
    : Transport(std::make_unique<TDbgpTransport>(nullptr, maxPacketSize)) {}

TDebugSession::~TDebugSession() = default;

void TDebugSession::End() {
  Debugging = false;
  CurrentLine = -1;
  InitStep = TInitStep::Done;
  AwaitedId = 0;
  RunAfterId = 0;
  Answers.clear();
  ReturnValue.reset();
  ResolvedEarly.clear();
  BreakException.clear();
  BreakExceptionMessage.clear();
}
