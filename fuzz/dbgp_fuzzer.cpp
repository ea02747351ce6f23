// libFuzzer target: arbitrary bytes as the stream a broken or hostile DBGp peer could send.
// Input: one byte that picks the read sizes, kOps two-byte breakpoint edits, then the stream.
// The stream is framed at several read sizes, which must all give the same packets, and each
// packet goes to the session engine with one of the edits before it. The engine's connection
// only takes the commands it sends; a response that names a command the engine has sent gets
// that command's transaction id, so it answers it (the engine takes nothing else), and a second
// one of that name answers it again (which the engine must drop). An init packet starts a
// session, which is what puts the breakpoint list into its pending-change states. An inspector
// beside the engine asks its questions at every break and takes their answers.
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "debugger/break_inspector.h"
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

// Takes the engine's commands in place of a socket and remembers the last transaction id sent
// for each command name.
class TCommandSink final : public QIODevice {
 public:
  TCommandSink() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

  // The packet as the answer to the last command of the name in its command attribute, or
  // unchanged when there is none.
  QByteArray Answering(QByteArray xml) const {
    const QByteArray commandAttribute = "command=\"";
    const QByteArray idAttribute = "transaction_id=\"";
    const qsizetype command = xml.indexOf(commandAttribute) + commandAttribute.size();
    const qsizetype commandEnd = xml.indexOf('"', command);
    const qsizetype id = xml.indexOf(idAttribute) + idAttribute.size();
    const qsizetype idEnd = xml.indexOf('"', id);
    if (command < commandAttribute.size() || commandEnd < 0 || id < idAttribute.size() ||
        idEnd < 0) {
      return xml;
    }
    const auto sent = ids_.constFind(xml.mid(command, commandEnd - command));
    return sent == ids_.cend() ? xml : xml.replace(id, idEnd - id, QByteArray::number(*sent));
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // One whole command per call: "name -i ID ...".
  qint64 writeData(const char* data, qint64 size) override {
    const QByteArray command(data, qsizetype(size));
    const qsizetype nameEnd = command.indexOf(' ');
    const qsizetype option = command.indexOf(" -i ");
    if (nameEnd > 0 && option > 0) {
      ids_.insert(command.left(nameEnd), std::atoi(command.constData() + option + 4));
    }
    return size;
  }

 private:
  QHash<QByteArray, int> ids_;
};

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

// Edits and commands as the editor and the user make them: a deletion never reaches above
// line 1.
void Edit(TIDEDebugger& engine, TBreakInspector& inspector, uint8_t kind, uint8_t arg) {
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
      // A breakpoint's settings edited: Xdebug is told again.
      if (const TBreakPoint* breakpoint = engine.BreakpointAt(line, file)) {
        TBreakPoint settings = *breakpoint;
        settings.Enabled = !settings.Enabled;
        engine.ChangeBreakpoint(breakpoint->Serial, settings);
      }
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
      // What the user asks at a break: pages, other frames, values, evaluations.
      switch (count) {
        case 1:
          inspector.FetchChildren(QStringLiteral("$arr"), line % 3, count - 1,
                                  [](const QList<TxProperty>&) {});
          break;
        case 2:
          inspector.SelectFrame(line % 3);
          break;
        case 3:
          inspector.SetValue(QStringLiteral("$a"), 0, QStringLiteral("42"), [](const QString&) {});
          break;
        default:
          inspector.Evaluate(QStringLiteral("1 +"), [](const TEvaluation&) {});
          break;
      }
      break;
  }
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// What a replayed session ends with, as far as the user can see it.
struct TOutcome {
  TDebuggerState state;
  int line;
  QString file;
  QList<int> breakpoints;
  int frames;
  QList<qsizetype> scopes;  // variables per scope
  QStringList watches;
  QStringList variables;  // the texts of every variable, decoded long after their packets
  bool operator==(const TOutcome&) const = default;
};

// Name, full name, value and whether it was cut of each of `properties` and their children.
void AddTexts(const QList<TxProperty>& properties, QStringList& texts) {
  for (const TxProperty& property : properties) {
    texts << property.Name() << property.FullName() << property.Value()
          << QString::number(property.Cut());
    AddTexts(property.Children, texts);
  }
}

// Hands the packets to an engine with an inspector beside it, each after one of the edits.
TOutcome Replay(const QList<QByteArray>& packets, const uint8_t* edits, bool withNotifies) {
  static const QByteArray notify =
      "<notify xmlns=\"urn:debugger_protocol_v1\" name=\"breakpoint_resolved\"><breakpoint "
      "type=\"line\" resolved=\"resolved\" filename=\"file:///tmp/other.php\" lineno=\"3\" "
      "state=\"enabled\" hit_count=\"0\" hit_value=\"0\" id=\"1\"/></notify>";
  TCommandSink connection;
  TIDEDebugger engine;
  TBreakInspector inspector(&engine);
  inspector.SetWatchExpressions({QStringLiteral("$arr['k']"), QStringLiteral("count($arr)")});
  engine.AddConnection(&connection);
  for (qsizetype i = 0; i < packets.size(); ++i) {
    const size_t op = size_t(i) % kOps;
    Edit(engine, inspector, edits[2 * op], edits[2 * op + 1]);
    if (withNotifies) engine.ProcessPacket(notify);
    engine.ProcessPacket(connection.Answering(packets[i]));
  }
  for (size_t op = 0; op < kOps; ++op) Edit(engine, inspector, edits[2 * op], edits[2 * op + 1]);
  TOutcome outcome{engine.State(),
                   engine.CurrentLine(),
                   engine.CurrentFile(),
                   {},
                   int(inspector.Frames().size()),
                   {},
                   {},
                   {}};
  for (const TBreakPoint& breakpoint : engine.Breakpoints()) {
    Require(breakpoint.Line >= 1, "a breakpoint above line 1");
    outcome.breakpoints << breakpoint.Line;
  }
  for (const TScope& scope : inspector.Scopes()) {
    outcome.scopes << scope.variables.size();
    AddTexts(scope.variables, outcome.variables);
  }
  if (const std::optional<TxProperty>& returned = inspector.ReturnValue()) {
    AddTexts({*returned}, outcome.variables);
  }
  for (const TEvaluation& watch : inspector.Watches()) {
    outcome.watches << (watch.ok ? watch.value.Value() : watch.error);
  }
  return outcome;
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

  // Xdebug may send a <notify> between any two packets: the same input with one before every
  // packet must end in the same state.
  Require(Replay(packets, edits, false) == Replay(packets, edits, true),
          "a notify packet changed what the session did");
  return 0;
}
