#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pugi {
class xml_node;
}

// The typed form of DBGp packets. Each response object reads everything from its XML element
// in its constructor and lives only for the call of the handler it is given to. What it holds
// needs neither the element nor the response afterwards: properties are kept by the views.
//
// Parsing errors (an absent required attribute, a number attribute that is not a decimal
// integer, an "error" element without a message) throw TDbgpParseError. It never leaves the
// debugger module: the engine's packet dispatch catches it, logs its text and drops the packet.

class TDbgpParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPropertyReader;

// One variable of a context or property response, with its children in document order.
// Both forms Xdebug writes are read: names and values as attributes and element text, and
// (with extended_properties) as base64 child elements <name>, <fullname>, <value>.
//
// Reading a response copies the bytes of every name, full name and value once, as they came
// (base64 still encoded), into one buffer its properties share; each of these texts is decoded
// (base64, then as DbgpText) when it is first asked for and kept, so a context of thousands of
// variables costs little until a view shows them. The buffer holds those texts only (about as
// many bytes as they had in the packet) and lives as long as any property of the response, or a
// copy of one: properties may outlive the response and the packet. The buffer is never written
// once the response is read, but the decoded texts are kept in the property: one property is not
// to be read from two threads at once (its copies are independent; a copy taken before a text is
// decoded decodes it again).
class TxProperty {
 public:
  QString type;
  QString address;
  QString facet;
  QString classname;
  QString encoding;
  bool children = false;
  int numchildren = 0;
  int page = 0;
  int pagesize = 32;
  int size = -1;  // a string's whole length in bytes; -1 when Xdebug sent none
  QList<TxProperty> Children;

  // Empty when Xdebug sent none; may hold NUL characters.
  const QString& Name() const { return Text(name_); }
  const QString& FullName() const { return Text(fullname_); }
  // Decoded when the encoding is base64; may hold NUL characters.
  const QString& Value() const { return Text(value_); }
  // Xdebug sent only the start of the string: its size is larger than the bytes it sent.
  bool Cut() const;

  void SetName(const QString& name) { Set(name_, name); }
  void SetFullName(const QString& fullname) { Set(fullname_, fullname); }
  // Cut goes on saying what it said of the value Xdebug sent.
  void SetValue(const QString& value) {
    Cut();
    Set(value_, value);
  }
  void SetCut(bool cut) { cut_ = cut ? TCut::Yes : TCut::No; }

 private:
  friend class TPropertyReader;

  // A text of the shared buffer, decoded into `decoded` on first use. Packed: a context holds
  // thousands of properties.
  struct TText {
    QString decoded;
    qint32 offset = -1;  // -1: decoded already (or never sent)
    quint32 size : 31 = 0;
    quint32 base64 : 1 = 0;
  };
  enum class TCut : char { Unknown, No, Yes };

  const QString& Text(TText& text) const;
  static void Set(TText& text, const QString& decoded);

  std::shared_ptr<const std::vector<char>> texts_;
  mutable TText name_;
  mutable TText fullname_;
  mutable TText value_;  // decoding it decides cut_
  mutable TCut cut_ = TCut::No;
};

// Fills `property` from a <property> element, recursively.
void ParseProperty(const pugi::xml_node& element, TxProperty& property);

class TxCmdResponse {
 public:
  explicit TxCmdResponse(const pugi::xml_node& element);
  virtual ~TxCmdResponse();

  QString Command;
  int TransactionId = 0;  // 0 on an error response
  bool IsError = false;
  QString ErrorCode;
  QString ErrorMessage;
  QString ElementText;  // the element's own text; filled by TxFeatureGet only
};

// A <breakpoint> element, as Xdebug describes one of its breakpoints: in the notify that it
// was resolved, in a break response (breakpoint_details) and in breakpoint_list.
struct TxBreakpointInfo {
  explicit TxBreakpointInfo(const pugi::xml_node& element);

  QString Id;
  QString Type;
  bool Resolved = false;  // "resolved" (resolved_breakpoints on); "unresolved" or none: false
  QString FileUri;        // line breakpoints, as Xdebug sent it
  int LineNo = 0;         // the line it really uses
  int HitCount = 0;
};

// Responses to run, step_into, step_over, step_out and stop.
class TxRun : public TxCmdResponse {
 public:
  explicit TxRun(const pugi::xml_node& element);

  QString Status;
  QString Reason;
  QString
      MessageFileName;  // a file URI as Xdebug sent it; empty when the first child is no message
  int MessageLineNo = 0;
  // A break at an exception or a PHP error: its class or error name ("Warning"), and the text.
  QString Exception;
  QString ExceptionMessage;
  // With breakpoint_details on: the breakpoint that made the script stop.
  std::optional<TxBreakpointInfo> HitBreakpoint;
  // With breakpoint_include_return_value on, a step out of a function carries what it returned.
  std::optional<TxProperty> ReturnValue;
};

// The response to stack_get: the frames, innermost (level 0) first.
class TxStackGet : public TxCmdResponse {
 public:
  explicit TxStackGet(const pugi::xml_node& element);

  struct Frame {
    int Level = 0;
    QString Where;
    QString FileUri;  // as Xdebug sent it; "dbgp://…" for code run by eval
    int LineNo = 0;
  };
  QList<Frame> Frames;
};

class TxContextNames : public TxCmdResponse {
 public:
  explicit TxContextNames(const pugi::xml_node& element);

  struct Context {
    int Id = 0;
    QString Name;
  };
  QList<Context> Contexts;
};

class TxPropertySet : public TxCmdResponse {
 public:
  explicit TxPropertySet(const pugi::xml_node& element);

  bool Success = false;
};

// The response to property_value: the whole value, not cut at max_data.
class TxPropertyValue : public TxCmdResponse {
 public:
  explicit TxPropertyValue(const pugi::xml_node& element);

  QString Value;  // decoded when base64; may hold NUL characters
};

// The response to source: the file's bytes as PHP read them.
class TxSource : public TxCmdResponse {
 public:
  explicit TxSource(const pugi::xml_node& element);

  QByteArray Bytes;  // decoded when base64
};

class TxContextGet : public TxCmdResponse {
 public:
  explicit TxContextGet(const pugi::xml_node& element);

  QString Context;
  QList<TxProperty> Properties;
};

// The response to property_get: the requested property (one page of its children).
class TxPropertyGet : public TxCmdResponse {
 public:
  explicit TxPropertyGet(const pugi::xml_node& element);

  QString Status;  // optional: Xdebug does not always send them
  QString Reason;
  QList<TxProperty> Properties;
};

class TxFeatureSet : public TxCmdResponse {
 public:
  explicit TxFeatureSet(const pugi::xml_node& element);

  QString Feature;
  QString Success;
};

class TxFeatureGet : public TxCmdResponse {
 public:
  explicit TxFeatureGet(const pugi::xml_node& element);

  QString FeatureName;
  QString Supported;
};

class TxBreakPointSet : public TxCmdResponse {
 public:
  explicit TxBreakPointSet(const pugi::xml_node& element);

  QString BreakpointId;
  bool Resolved = false;
};

class TxBreakpointList : public TxCmdResponse {
 public:
  explicit TxBreakpointList(const pugi::xml_node& element);

  QList<TxBreakpointInfo> Breakpoints;
};

// <notify name="breakpoint_resolved">: Xdebug placed a breakpoint (at the line it names).
// Other notifications carry nothing the IDE acts on.
struct TxBreakpointResolved {
  explicit TxBreakpointResolved(const pugi::xml_node& element);

  std::optional<TxBreakpointInfo> Breakpoint;  // empty for other notifications
};

class TxBreakPointRemove : public TxCmdResponse {
 public:
  explicit TxBreakPointRemove(const pugi::xml_node& element);

  QString BreakpointType;
  QString FileName;  // the path Xdebug names for a line breakpoint (on its machine: not mapped)
  int LineNo = 0;
};

class TxBreakPointUpdate : public TxBreakPointRemove {
 public:
  using TxBreakPointRemove::TxBreakPointRemove;
};

// Output of the script copied to the IDE (stdout -c 1); not a command response.
class TxStream {
 public:
  explicit TxStream(const pugi::xml_node& element);

  QString Type;  // "stdout" or "stderr"
  QString Text;  // decoded as DbgpText
};

// The init packet that opens a session; not a command response.
class TxInitResponse {
 public:
  explicit TxInitResponse(const pugi::xml_node& element);

  QString FileUri;
  QString Language;
  QString ProtocolVersion;
  QString AppId;
  QString IdeKey;
};
