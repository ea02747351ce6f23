// libFuzzer target: arbitrary bytes as the stream a broken or hostile DBGp peer could send.
// Input: one byte that picks the read sizes, kOps two-byte breakpoint edits, then the stream.
// The stream is framed at several read sizes, which must all give the same packets, and each
// packet goes to the session engine with one of the edits before it. The engine has no
// connection, so the commands it would send are dropped; an init packet still starts a session,
// which is what puts the breakpoint list into its pending-change states.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "debugger/dbgp_framer.h"
#include "debugger/ide_debugger.h"

namespace {

constexpr size_t kOps = 4;
constexpr size_t kHeader = 1 + 2 * kOps;

// The first is the script of the captured traffic, so its packets name a file with breakpoints.
const QString& File(int which) {
  static const QString files[] = {QStringLiteral("/tmp/xdbgprobe/dir with space/test.php"),
                                  QStringLiteral("/tmp/other.php")};
  return files[which & 1];
}

QList<QByteArray> Frame(const QByteArray& stream, qsizetype readSize, qsizetype maxPacketSize) {
  TDbgpFramer framer(maxPacketSize);
  QList<QByteArray> packets;
  QByteArray xml;
  for (qsizetype at = 0; at < stream.size(); at += readSize) {
    framer.Append(stream.mid(at, readSize));
    for (TDbgpFramer::TResult result;
         (result = framer.TakePacket(xml)) != TDbgpFramer::TResult::NeedMore;) {
      if (result == TDbgpFramer::TResult::Packet) packets.append(xml);
    }
  }
  return packets;
}

// Edits as the editor makes them: a deletion never reaches above line 1.
void Edit(TIDEDebugger& engine, uint8_t kind, uint8_t arg) {
  const QString& file = File(kind >> 3);
  const int line = arg % 40 - 2;  // a few lines <= 0, which toggling must ignore
  const int count = 1 + (kind >> 4) % 4;
  switch (kind & 7) {
    case 0:
      engine.ToggleBreakpoint(line, file);
      break;
    case 1:
      engine.ShiftBreakpoints(qMax(line, 1), count, true, file);
      break;
    case 2:
      engine.ShiftBreakpoints(qMax(line, count + 1), count, false, file);
      break;
    case 3:
      engine.FlushPendingChange();
      break;
    case 4:
      engine.RunToCursor(line, file);
      break;
    case 5:
      engine.ClearAllBreakpoints();
      break;
    case 6:
      engine.StepOver();
      engine.StopSession();
      engine.Run();
      break;
    case 7:
      engine.GetLineFlags(line, QStringLiteral("$x = 1;"), file);
      break;
  }
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t seed = data[0];
  const uint8_t* edits = data + 1;
  const QByteArray stream(reinterpret_cast<const char*>(data + kHeader), qsizetype(size - kHeader));

  const QList<QByteArray> packets =
      Frame(stream, qMax<qsizetype>(stream.size(), 1), TDbgpFramer::kDefaultMaxPacketSize);
  Require(Frame(stream, 1 + seed % 8, TDbgpFramer::kDefaultMaxPacketSize) == packets,
          "framing depends on the read sizes");
  Require(Frame(stream, 8 + seed * 13 % 509, TDbgpFramer::kDefaultMaxPacketSize) == packets,
          "framing depends on the read sizes");
  Frame(stream, 1 + seed % 64, 64);  // a small cap, to overflow

  TIDEDebugger engine;
  for (qsizetype i = 0; i < packets.size(); ++i) {
    const size_t op = size_t(i) % kOps;
    Edit(engine, edits[2 * op], edits[2 * op + 1]);
    engine.ProcessPacket(packets[i]);
  }
  for (size_t op = 0; op < kOps; ++op) Edit(engine, edits[2 * op], edits[2 * op + 1]);
  for (const TBreakPoint& breakpoint : engine.Breakpoints()) {
    Require(breakpoint.Line >= 1, "a breakpoint above line 1");
  }
  return 0;
}
