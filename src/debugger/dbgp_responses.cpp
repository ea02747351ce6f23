#include "debugger/dbgp_responses.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <pugixml.hpp>
#include <utility>

#include "base/path_helpers.h"
#include "debugger/dbgp_text.h"
#include "debugger/dbgp_xml.h"

namespace {

// Compares the short names and values of a packet in line: a context of thousands of properties
// makes tens of thousands of such comparisons, and a call to strcmp costs more than each.
bool SameText(const char* text, const char* expected) {
  while (*expected != '\0' && *text == *expected) {
    ++text;
    ++expected;
  }
  return *text == *expected;
}

bool IsNamed(const pugi::xml_node& node, const char* name) { return SameText(node.name(), name); }

// The bytes `text` stands for: itself, or what it decodes to when `base64`. Decoded bytes are
// read whole: PHP strings may hold NUL bytes. Without AbortOnBase64DecodingErrors every input
// decodes. The view points into `text` or into `scratch`.
QByteArrayView Decoded(QByteArrayView text, bool base64, QByteArray& scratch) {
  if (text.isEmpty() || !base64) return text;
  if (text.data() != scratch.constData()) {
    scratch.resize(0);  // keeps its memory for the next text
    scratch.append(text);
  }
  // Decoded in place.
  QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(std::move(scratch));
  scratch = std::move(decoded.decoded);
  return scratch;
}

bool IsBase64(const char* encoding) { return SameText(encoding, "base64"); }

// The bytes of the element's text: as sent, or the bytes it stands for when its encoding is
// exactly "base64". The view points into the document or into `scratch`.
QByteArrayView DecodedView(const pugi::xml_node& element, QByteArray& scratch) {
  const QByteArrayView text = TextView(element, scratch).value_or(QByteArrayView());
  return Decoded(text, IsBase64(element.attribute("encoding").value()), scratch);
}

QByteArray DecodedBytes(const pugi::xml_node& element) {
  QByteArray scratch;
  return DecodedView(element, scratch).toByteArray();
}

QString DecodedText(const pugi::xml_node& element) {
  QByteArray scratch;
  const QByteArrayView bytes = DecodedView(element, scratch);
  return DbgpText(bytes.data(), bytes.size());
}

// The text of an attribute that takes one of a few values (a type, a facet, an encoding), each
// list starting with the most common: thousands of properties then share one string instead of
// each holding a copy.
using TCommonTexts = std::initializer_list<std::pair<const char*, QString>>;

QString SharedText(const pugi::xml_attribute& attribute, const TCommonTexts& common) {
  const char* value = attribute.value();
  for (const auto& [bytes, text] : common) {
    if (SameText(value, bytes)) return text;
  }
  return AttributeText(attribute);
}

const TCommonTexts& CommonTypes() {
  static const TCommonTexts types = {
      {"int", QStringLiteral("int")},     {"string", QStringLiteral("string")},
      {"array", QStringLiteral("array")}, {"object", QStringLiteral("object")},
      {"bool", QStringLiteral("bool")},   {"float", QStringLiteral("float")},
      {"null", QStringLiteral("null")},   {"uninitialized", QStringLiteral("uninitialized")}};
  return types;
}

const TCommonTexts& CommonFacets() {
  static const TCommonTexts facets = {{"public", QStringLiteral("public")},
                                      {"private", QStringLiteral("private")},
                                      {"protected", QStringLiteral("protected")},
                                      {"static public", QStringLiteral("static public")}};
  return facets;
}

const TCommonTexts& CommonEncodings() {
  static const TCommonTexts encodings = {{"base64", QStringLiteral("base64")}};
  return encodings;
}

// Xdebug nests properties only as deep as its max_depth asks; a peer that nests them much
// deeper would otherwise exhaust the stack.
constexpr int kMaxPropertyDepth = 512;

// Passes over text and comments between the tags; the result is a null node when there is no
// element at all.
pugi::xml_node FirstChildElement(const pugi::xml_node& element) {
  pugi::xml_node child = element.first_child();
  while (child && child.type() != pugi::node_element) child = child.next_sibling();
  return child;
}

}  // namespace

// Reads the <property> elements of one response into properties that share one buffer of their
// texts, which it fills. It walks each element's attributes and children once, with pugixml's
// plainest calls: a context holds thousands of properties and each call into the library costs
// more than the work it does.
class TPropertyReader {
 public:
  TPropertyReader() : texts_(std::make_shared<std::vector<char>>()) {}

  QList<TxProperty> ReadAll(const pugi::xml_node& parent, int depth);
  void Read(const pugi::xml_node& element, TxProperty& property, int depth);

 private:
  // The <property> children of `parent`, of which there are `count`.
  QList<TxProperty> ReadChildren(const pugi::xml_node& parent, qsizetype count, int depth);
  // Copies `bytes` into the buffer; the property decodes them when asked.
  void Keep(TxProperty::TText& text, QByteArrayView bytes, bool base64);
  // The same, or `sibling`'s bytes when they are the same.
  void Keep(TxProperty::TText& text, QByteArrayView bytes, bool base64,
            const TxProperty::TText& sibling);
  void KeepElementText(TxProperty::TText& text, const pugi::xml_node& element);

  std::shared_ptr<std::vector<char>> texts_;
  QByteArray scratch_;  // a text sent in pieces, joined
};

QList<TxProperty> TPropertyReader::ReadAll(const pugi::xml_node& parent, int depth) {
  qsizetype count = 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    count += IsNamed(child, "property");
  }
  return ReadChildren(parent, count, depth);
}

QList<TxProperty> TPropertyReader::ReadChildren(const pugi::xml_node& parent, qsizetype count,
                                                int depth) {
  if (depth > kMaxPropertyDepth) {
    throw TDbgpParseError("Properties are nested more than 512 levels deep");
  }
  // Made at their full number at once: growing the list would move every property read so far,
  // and adding them one by one costs more than reading some of them.
  QList<TxProperty> properties(count);
  TxProperty* next = properties.data();
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (IsNamed(child, "property")) Read(child, *next++, depth);
  }
  return properties;
}

void TPropertyReader::Keep(TxProperty::TText& text, QByteArrayView bytes, bool base64) {
  // Only a packet of gigabytes, which the framer never lets through, reaches this.
  if (texts_->size() + size_t(bytes.size()) > size_t(std::numeric_limits<qint32>::max())) {
    throw TDbgpParseError("The texts of the properties of a response exceed 2 GiB");
  }
  text.offset = qint32(texts_->size());
  text.size = quint32(bytes.size());
  text.base64 = base64;
  texts_->insert(texts_->end(), bytes.begin(), bytes.end());
}

void TPropertyReader::Keep(TxProperty::TText& text, QByteArrayView bytes, bool base64,
                           const TxProperty::TText& sibling) {
  // A variable at the top of a scope has its name as its full name: kept once, decoded once.
  if (sibling.offset >= 0 && bool(sibling.base64) == base64 && sibling.size == bytes.size() &&
      (bytes.isEmpty() ||
       std::memcmp(texts_->data() + sibling.offset, bytes.data(), size_t(bytes.size())) == 0)) {
    text.offset = sibling.offset;
    text.size = sibling.size;
    text.base64 = sibling.base64;
    return;
  }
  Keep(text, bytes, base64);
}

void TPropertyReader::KeepElementText(TxProperty::TText& text, const pugi::xml_node& element) {
  Keep(text, TextView(element, scratch_).value_or(QByteArrayView()),
       IsBase64(element.attribute("encoding").value()));
}

void TPropertyReader::Read(const pugi::xml_node& element, TxProperty& property, int depth) {
  property.texts_ = texts_;
  property.cut_ = TxProperty::TCut::Unknown;
  // With extended_properties Xdebug moves names and values that XML attributes cannot carry
  // (a NUL in an array key) into child elements, each with its own encoding; the first of each
  // counts, and wins over the attribute. One walk finds them, counts the children and gathers
  // the element's own text, which it has only when it has no element children (TextView's rule).
  pugi::xml_node nameElement;
  pugi::xml_node fullnameElement;
  pugi::xml_node valueElement;
  qsizetype childCount = 0;
  bool hasElements = false;
  TTextPieces pieces;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    const char* name = child.name();
    if (*name == '\0') {
      // Text and CDATA have no name.
      const pugi::xml_node_type type = child.type();
      if (type == pugi::node_pcdata || type == pugi::node_cdata)
        pieces.Add(child.value(), scratch_);
      continue;
    }
    hasElements = true;
    if (SameText(name, "property")) {
      ++childCount;
    } else if (!nameElement && SameText(name, "name")) {
      nameElement = child;
    } else if (!fullnameElement && SameText(name, "fullname")) {
      fullnameElement = child;
    } else if (!valueElement && SameText(name, "value")) {
      valueElement = child;
    }
  }
  if (nameElement) KeepElementText(property.name_, nameElement);
  if (fullnameElement) KeepElementText(property.fullname_, fullnameElement);

  // The first of two attributes with the same name counts. Told apart by their first letter
  // before anything else: each property has several attributes.
  const char* encoding = "";
  unsigned seen = 0;
  const auto first = [&seen](unsigned bit) { return !(std::exchange(seen, seen | bit) & bit); };
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    const auto is = [name, &first](const char* expected, unsigned bit) {
      return SameText(name, expected) && first(bit);
    };
    switch (*name) {
      case 'n':
        if (is("name", 2)) {
          if (!nameElement) {
            Keep(property.name_, QByteArrayView(attribute.value()), false, property.fullname_);
          }
        } else if (is("numchildren", 256)) {
          property.numchildren = AttributeInt(element, attribute);
        }
        break;
      case 'f':
        if (is("fullname", 4)) {
          if (!fullnameElement) {
            Keep(property.fullname_, QByteArrayView(attribute.value()), false, property.name_);
          }
        } else if (is("facet", 16)) {
          property.facet = SharedText(attribute, CommonFacets());
        }
        break;
      case 't':
        if (is("type", 1)) property.type = SharedText(attribute, CommonTypes());
        break;
      case 'a':
        if (is("address", 8)) property.address = AttributeText(attribute);
        break;
      case 'c':
        if (is("classname", 32)) {
          property.classname = AttributeText(attribute);
        } else if (is("children", 128)) {
          property.children = AttributeInt(element, attribute) == 1;
        }
        break;
      case 'e':
        if (is("encoding", 64)) {
          property.encoding = SharedText(attribute, CommonEncodings());
          encoding = attribute.value();
        }
        break;
      case 'p':
        if (is("page", 512)) {
          property.page = AttributeInt(element, attribute);
        } else if (is("pagesize", 1024)) {
          property.pagesize = AttributeInt(element, attribute);
        }
        break;
      case 's':
        if (is("size", 2048)) property.size = AttributeInt(element, attribute);
        break;
      default:
        break;
    }
  }
  if (valueElement) {
    KeepElementText(property.value_, valueElement);
  } else {
    // The scratch buffer still holds the pieces: with no element children nothing else used it.
    const QByteArrayView text = hasElements ? QByteArrayView() : pieces.View(scratch_);
    Keep(property.value_, text, IsBase64(encoding));
  }

  // A property this deep is refused even without children.
  if (childCount > 0 || depth + 1 > kMaxPropertyDepth) {
    property.Children = ReadChildren(element, childCount, depth + 1);
  }
}

const QString& TxProperty::Text(TText& text) const {
  if (text.offset < 0) return text.decoded;
  // One buffer per thread for the decoded bytes: a view shows thousands of values.
  thread_local QByteArray scratch;
  const QByteArrayView bytes =
      Decoded(QByteArrayView(texts_->data() + text.offset, text.size), text.base64, scratch);
  text.decoded = DbgpText(bytes.data(), bytes.size());
  // A name and full name kept as one span (see TPropertyReader::Keep) share the decoded text.
  TText& twin = &text == &name_ ? fullname_ : &text == &fullname_ ? name_ : text;
  if (&twin != &text && twin.offset == text.offset && twin.size == text.size &&
      twin.base64 == text.base64) {
    twin.decoded = text.decoded;
    twin.offset = -1;
  }
  text.offset = -1;
  // Strings longer than max_data arrive cut; size counts the bytes of the whole string.
  if (&text == &value_ && cut_ == TCut::Unknown) {
    cut_ = type == QLatin1String("string") && size > bytes.size() ? TCut::Yes : TCut::No;
  }
  return text.decoded;
}

void TxProperty::Set(TText& text, const QString& decoded) {
  text.offset = -1;
  text.decoded = decoded;
}

bool TxProperty::Cut() const {
  if (cut_ == TCut::Unknown) {
    if (type != QLatin1String("string")) {
      cut_ = TCut::No;
    } else {
      Value();
    }
  }
  return cut_ == TCut::Yes;
}

void ParseProperty(const pugi::xml_node& element, TxProperty& property) {
  TPropertyReader().Read(element, property, 1);
}

TxCmdResponse::TxCmdResponse(const pugi::xml_node& element)
    : Command(RequiredAttribute(element, "command")) {
  // Walked with the plainest calls: a context holds thousands of children.
  for (pugi::xml_node error = element.first_child(); error; error = error.next_sibling()) {
    if (!IsNamed(error, "error")) continue;
    ErrorCode = RequiredAttribute(error, "code");
    const pugi::xml_node message = error.first_child();
    if (!message) throw TDbgpParseError("An <error> element of a response has no message");
    ErrorMessage = TextOrDefault(message, QString());
    if (!ErrorCode.isEmpty()) IsError = true;
  }
  if (!IsError) TransactionId = RequiredIntAttribute(element, "transaction_id");
}

TxCmdResponse::~TxCmdResponse() = default;

// Only the id is required. A missing line or hit count becomes 0, and any state but exactly
// "resolved" counts as unresolved.
TxBreakpointInfo::TxBreakpointInfo(const pugi::xml_node& element)
    : Id(RequiredAttribute(element, "id")),
      Type(AttributeOrDefault(element, "type", {})),
      Resolved(AttributeOrDefault(element, "resolved", {}) == QLatin1String("resolved")),
      FileUri(AttributeOrDefault(element, "filename", {})),
      LineNo(IntAttributeOrDefault(element, "lineno", 0)),
      HitCount(IntAttributeOrDefault(element, "hit_count", 0)) {}

// Reads the answer to a command that lets the script run on. Status and reason are required, while
// the place, the exception, the breakpoint hit and the return value are filled only if the element
// carries them.
TxRun::TxRun(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Status = RequiredAttribute(element, "status");
  Reason = RequiredAttribute(element, "reason");
  // Only a leading message tells where execution stopped.
  const pugi::xml_node message = FirstChildElement(element);
  if (IsNamed(message, "xdebug:message")) {
    MessageFileName = AttributeOrDefault(message, "filename", {});
    MessageLineNo = IntAttributeOrDefault(message, "lineno", 0);
    Exception = AttributeOrDefault(message, "exception", {});
    // The message's text is kept only when an exception is named; at other stops ExceptionMessage
    // stays at its default.
    if (!Exception.isEmpty()) ExceptionMessage = TextOrDefault(message, {});
  }
  if (const pugi::xml_node hit = element.child("breakpoint")) HitBreakpoint.emplace(hit);
  // child() on a null node gives another null node, so one test at the end covers both steps.
  const pugi::xml_node returned = element.child("xdebug:return_value").child("property");
  if (returned) ParseProperty(returned, ReturnValue.emplace());
}

// Frames keep the order in which they were sent; Level is read from the element, not counted.
// Where, file and line may be missing, which leaves an empty text or 0.
TxStackGet::TxStackGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& stack : element.children("stack")) {
    Frame& frame = Frames.emplace_back();
    frame.Level = RequiredIntAttribute(stack, "level");
    frame.Where = AttributeOrDefault(stack, "where", {});
    frame.FileUri = AttributeOrDefault(stack, "filename", {});
    frame.LineNo = IntAttributeOrDefault(stack, "lineno", 0);
  }
}

// A context needs both its id, which later commands send, and its name.
TxContextNames::TxContextNames(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& context : element.children("context")) {
    Contexts.append({RequiredIntAttribute(context, "id"), RequiredAttribute(context, "name")});
  }
}

TxPropertySet::TxPropertySet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  // Any value other than "1" counts as a failure.
  Success = RequiredAttribute(element, "success") == QLatin1String("1");
}

TxPropertyValue::TxPropertyValue(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  // The value is the text of the response element itself, so its encoding attribute stands there
  // too.
  Value = DecodedText(element);
}

TxSource::TxSource(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  // Left as bytes, without the conversion to text that values get, so the file's contents reach
  // the caller unchanged.
  Bytes = DecodedBytes(element);
}

// Script output is no answer to a command: there is no transaction id or error to read, and a
// missing type is left empty.
TxStream::TxStream(const pugi::xml_node& element)
    : Type(AttributeOrDefault(element, "type", {})), Text(DecodedText(element)) {}

TxContextGet::TxContextGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Context = RequiredAttribute(element, "context");
  Properties = TPropertyReader().ReadAll(element, 1);
}

TxPropertyGet::TxPropertyGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Status = AttributeOrDefault(element, "status", {});
  Reason = AttributeOrDefault(element, "reason", {});
  Properties = TPropertyReader().ReadAll(element, 1);
}

// Success keeps the attribute as it was sent, so the caller compares it, unlike the flag in
// TxPropertySet.
TxFeatureSet::TxFeatureSet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Feature = RequiredAttribute(element, "feature");
  Success = RequiredAttribute(element, "success");
}

TxFeatureGet::TxFeatureGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  FeatureName = RequiredAttribute(element, "feature_name");
  Supported = RequiredAttribute(element, "supported");
  // The feature's value is the element's text, and is empty when there is none.
  ElementText = TextOrDefault(element, QString());
}

TxBreakPointSet::TxBreakPointSet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  // The id names the breakpoint in later commands, such as its removal, so an answer without one
  // is of no use.
  BreakpointId = RequiredAttribute(element, "id");
  Resolved = AttributeOrDefault(element, "resolved", {}) == QLatin1String("resolved");
}

// An answer without breakpoint elements gives an empty list.
TxBreakpointList::TxBreakpointList(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& breakpoint : element.children("breakpoint")) {
    Breakpoints.emplace_back(breakpoint);
  }
}

TxBreakpointResolved::TxBreakpointResolved(const pugi::xml_node& element) {
  // Notifications of another name leave Breakpoint empty, which is how the caller tells them
  // apart.
  if (AttributeOrDefault(element, "name", {}) != QLatin1String("breakpoint_resolved")) return;
  Breakpoint.emplace(element.child("breakpoint"));
}

// The members describe a single breakpoint: with several elements the last one counts, and with
// none they keep their defaults.
TxBreakPointRemove::TxBreakPointRemove(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& breakpoint : element.children("breakpoint")) {
    BreakpointType = RequiredAttribute(breakpoint, "type");
    // Reset on each round, so a breakpoint of another type does not keep the file and line of the
    // one before it.
    FileName.clear();
    LineNo = 0;
    if (BreakpointType == QLatin1String("line")) {
      // Stored as a path, while TxBreakpointInfo and the stack frames keep the URI as sent.
      FileName = FileUriToPath(RequiredAttribute(breakpoint, "filename"));
      LineNo = RequiredIntAttribute(breakpoint, "lineno");
    }
  }
}

// The packet that opens a session answers no command, so it is read without the error test, and
// all five attributes are required.
TxInitResponse::TxInitResponse(const pugi::xml_node& element)
    : FileUri(RequiredAttribute(element, "fileuri")),
      Language(RequiredAttribute(element, "language")),
      ProtocolVersion(RequiredAttribute(element, "protocol_version")),
      AppId(RequiredAttribute(element, "appid")),
      IdeKey(RequiredAttribute(element, "idekey")) {}
