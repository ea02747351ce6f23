#include "debugger/dbgp_responses.h"

#include <cstring>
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

// The bytes of the element's text: as sent, or the bytes it stands for when its encoding is
// exactly "base64". Decoded bytes are read whole: PHP strings may hold NUL bytes. The view points
// into the document or into `scratch`, whose memory is reused from one property to the next.
QByteArrayView DecodedView(const pugi::xml_node& element, const char* encoding,
                           QByteArray& scratch) {
  const QByteArrayView text = TextView(element, scratch).value_or(QByteArrayView());
  if (text.isEmpty() || std::strcmp(encoding, "base64") != 0) return text;
  if (text.data() != scratch.constData()) {
    scratch.resize(0);
    scratch.append(text);
  }
  // Decoded in place; without AbortOnBase64DecodingErrors every input decodes.
  QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(std::move(scratch));
  scratch = std::move(decoded.decoded);
  return scratch;
}

QByteArrayView DecodedView(const pugi::xml_node& element, QByteArray& scratch) {
  return DecodedView(element, element.attribute("encoding").value(), scratch);
}

QByteArray DecodedBytes(const pugi::xml_node& element) {
  QByteArray scratch;
  return DecodedView(element, scratch).toByteArray();
}

QString DecodedText(const pugi::xml_node& element, QByteArray& scratch) {
  const QByteArrayView bytes = DecodedView(element, scratch);
  return DbgpText(bytes.data(), bytes.size());
}

QString DecodedText(const pugi::xml_node& element) {
  QByteArray scratch;
  return DecodedText(element, scratch);
}

// The text of an attribute that takes one of a few values (a type, a facet): thousands of
// properties then share one string instead of each holding a copy.
QString SharedText(const pugi::xml_attribute& attribute) {
  static const std::pair<const char*, QString> common[] = {
      {"int", QStringLiteral("int")},
      {"string", QStringLiteral("string")},
      {"array", QStringLiteral("array")},
      {"object", QStringLiteral("object")},
      {"bool", QStringLiteral("bool")},
      {"float", QStringLiteral("float")},
      {"null", QStringLiteral("null")},
      {"uninitialized", QStringLiteral("uninitialized")},
      {"public", QStringLiteral("public")},
      {"private", QStringLiteral("private")},
      {"protected", QStringLiteral("protected")},
      {"static public", QStringLiteral("static public")},
      {"base64", QStringLiteral("base64")}};
  const char* value = attribute.value();
  for (const auto& [bytes, text] : common) {
    if (SameText(value, bytes)) return text;
  }
  return AttributeText(attribute);
}

// Xdebug nests properties only as deep as its max_depth asks; a peer that nests them much
// deeper would otherwise exhaust the stack.
constexpr int kMaxPropertyDepth = 512;

void ParsePropertyAt(const pugi::xml_node& element, TxProperty& property, int depth,
                     QByteArray& scratch);

// `scratch` holds decoded bytes while one text is read; one buffer serves a whole response.
QList<TxProperty> ParseProperties(const pugi::xml_node& parent, int depth, QByteArray& scratch) {
  if (depth > kMaxPropertyDepth) {
    throw TDbgpParseError("Properties are nested more than 512 levels deep");
  }
  QList<TxProperty> properties;
  // Counted first: growing the list would move every property read so far.
  qsizetype count = 0;
  for (const pugi::xml_node& child : parent.children()) count += IsNamed(child, "property");
  if (count == 0) return properties;
  properties.reserve(count);
  for (const pugi::xml_node& child : parent.children()) {
    if (IsNamed(child, "property"))
      ParsePropertyAt(child, properties.emplace_back(), depth, scratch);
  }
  return properties;
}

pugi::xml_node FirstChildElement(const pugi::xml_node& element) {
  pugi::xml_node child = element.first_child();
  while (child && child.type() != pugi::node_element) child = child.next_sibling();
  return child;
}

void ParsePropertyAt(const pugi::xml_node& element, TxProperty& property, int depth,
                     QByteArray& scratch) {
  // One walk over the attributes: a context holds thousands of properties. The first of two
  // attributes with the same name counts.
  const char* encoding = "";
  unsigned seen = 0;
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    const char* name = attribute.name();
    const auto is = [name](const char* expected) { return SameText(name, expected); };
    const auto first = [&seen](unsigned bit) { return !(std::exchange(seen, seen | bit) & bit); };
    if (is("type") && first(1)) {
      property.type = SharedText(attribute);
    } else if (is("name") && first(2)) {
      property.name = AttributeText(attribute);
    } else if (is("fullname") && first(4)) {
      property.fullname = AttributeText(attribute);
    } else if (is("address") && first(8)) {
      property.address = AttributeText(attribute);
    } else if (is("facet") && first(16)) {
      property.facet = SharedText(attribute);
    } else if (is("classname") && first(32)) {
      property.classname = AttributeText(attribute);
    } else if (is("encoding") && first(64)) {
      property.encoding = SharedText(attribute);
      encoding = attribute.value();
    } else if (is("children") && first(128)) {
      property.children = AttributeInt(element, attribute) == 1;
    } else if (is("numchildren") && first(256)) {
      property.numchildren = AttributeInt(element, attribute);
    } else if (is("page") && first(512)) {
      property.page = AttributeInt(element, attribute);
    } else if (is("pagesize") && first(1024)) {
      property.pagesize = AttributeInt(element, attribute);
    } else if (is("size") && first(2048)) {
      property.size = AttributeInt(element, attribute);
    }
  }
  // With extended_properties Xdebug moves names and values that XML attributes cannot carry
  // (a NUL in an array key) into child elements, each with its own encoding; the first of each
  // counts. One walk finds them and whether there are children.
  pugi::xml_node nameElement;
  pugi::xml_node fullnameElement;
  pugi::xml_node valueElement;
  bool hasChildren = false;
  for (const pugi::xml_node& child : element.children()) {
    if (IsNamed(child, "property")) {
      hasChildren = true;
    } else if (!nameElement && IsNamed(child, "name")) {
      nameElement = child;
    } else if (!fullnameElement && IsNamed(child, "fullname")) {
      fullnameElement = child;
    } else if (!valueElement && IsNamed(child, "value")) {
      valueElement = child;
    }
  }
  if (nameElement) property.name = DecodedText(nameElement, scratch);
  if (fullnameElement) property.fullname = DecodedText(fullnameElement, scratch);
  const QByteArrayView value =
      valueElement ? DecodedView(valueElement, scratch) : DecodedView(element, encoding, scratch);
  property.value = DbgpText(value.data(), value.size());
  // Strings longer than max_data arrive cut; size counts the bytes of the whole string.
  property.cut = property.type == QLatin1String("string") && property.size > value.size();

  // A property this deep is refused even without children.
  if (hasChildren || depth + 1 > kMaxPropertyDepth) {
    property.Children = ParseProperties(element, depth + 1, scratch);
  }
}

}  // namespace

void ParseProperty(const pugi::xml_node& element, TxProperty& property) {
  QByteArray scratch;
  ParsePropertyAt(element, property, 1, scratch);
}

TxCmdResponse::TxCmdResponse(const pugi::xml_node& element)
    : Command(RequiredAttribute(element, "command")) {
  for (const pugi::xml_node& error : element.children("error")) {
    ErrorCode = RequiredAttribute(error, "code");
    const pugi::xml_node message = error.first_child();
    if (!message) throw TDbgpParseError("An <error> element of a response has no message");
    ErrorMessage = TextOrDefault(message, QString());
    if (!ErrorCode.isEmpty()) IsError = true;
  }
  if (!IsError) TransactionId = RequiredIntAttribute(element, "transaction_id");
}

TxCmdResponse::~TxCmdResponse() = default;

TxBreakpointInfo::TxBreakpointInfo(const pugi::xml_node& element)
    : Id(RequiredAttribute(element, "id")),
      Type(AttributeOrDefault(element, "type", {})),
      Resolved(AttributeOrDefault(element, "resolved", {}) == QLatin1String("resolved")),
      FileUri(AttributeOrDefault(element, "filename", {})),
      LineNo(IntAttributeOrDefault(element, "lineno", 0)),
      HitCount(IntAttributeOrDefault(element, "hit_count", 0)) {}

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
    if (!Exception.isEmpty()) ExceptionMessage = TextOrDefault(message, {});
  }
  if (const pugi::xml_node hit = element.child("breakpoint")) HitBreakpoint.emplace(hit);
  const pugi::xml_node returned = element.child("xdebug:return_value").child("property");
  if (returned) ParseProperty(returned, ReturnValue.emplace());
}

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

TxContextNames::TxContextNames(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& context : element.children("context")) {
    Contexts.append({RequiredIntAttribute(context, "id"), RequiredAttribute(context, "name")});
  }
}

TxPropertySet::TxPropertySet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Success = RequiredAttribute(element, "success") == QLatin1String("1");
}

TxPropertyValue::TxPropertyValue(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Value = DecodedText(element);
}

TxSource::TxSource(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Bytes = DecodedBytes(element);
}

TxStream::TxStream(const pugi::xml_node& element)
    : Type(AttributeOrDefault(element, "type", {})), Text(DecodedText(element)) {}

TxContextGet::TxContextGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Context = RequiredAttribute(element, "context");
  QByteArray scratch;
  Properties = ParseProperties(element, 1, scratch);
}

TxPropertyGet::TxPropertyGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Status = AttributeOrDefault(element, "status", {});
  Reason = AttributeOrDefault(element, "reason", {});
  QByteArray scratch;
  Properties = ParseProperties(element, 1, scratch);
}

TxFeatureSet::TxFeatureSet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  Feature = RequiredAttribute(element, "feature");
  Success = RequiredAttribute(element, "success");
}

TxFeatureGet::TxFeatureGet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  FeatureName = RequiredAttribute(element, "feature_name");
  Supported = RequiredAttribute(element, "supported");
  ElementText = TextOrDefault(element, QString());
}

TxBreakPointSet::TxBreakPointSet(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  BreakpointId = RequiredAttribute(element, "id");
  Resolved = AttributeOrDefault(element, "resolved", {}) == QLatin1String("resolved");
}

TxBreakpointList::TxBreakpointList(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& breakpoint : element.children("breakpoint")) {
    Breakpoints.emplace_back(breakpoint);
  }
}

TxBreakpointResolved::TxBreakpointResolved(const pugi::xml_node& element) {
  if (AttributeOrDefault(element, "name", {}) != QLatin1String("breakpoint_resolved")) return;
  Breakpoint.emplace(element.child("breakpoint"));
}

TxBreakPointRemove::TxBreakPointRemove(const pugi::xml_node& element) : TxCmdResponse(element) {
  if (IsError) return;
  for (const pugi::xml_node& breakpoint : element.children("breakpoint")) {
    BreakpointType = RequiredAttribute(breakpoint, "type");
    FileName.clear();
    LineNo = 0;
    if (BreakpointType == QLatin1String("line")) {
      FileName = FileUriToPath(RequiredAttribute(breakpoint, "filename"));
      LineNo = RequiredIntAttribute(breakpoint, "lineno");
    }
  }
}

TxInitResponse::TxInitResponse(const pugi::xml_node& element)
    : FileUri(RequiredAttribute(element, "fileuri")),
      Language(RequiredAttribute(element, "language")),
      ProtocolVersion(RequiredAttribute(element, "protocol_version")),
      AppId(RequiredAttribute(element, "appid")),
      IdeKey(RequiredAttribute(element, "idekey")) {}
