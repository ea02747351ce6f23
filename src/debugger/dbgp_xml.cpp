/*
 * Turns pugixml attributes and element texts into QString, int or raw bytes. The attribute readers
 * share Required and ToInt, which report a bad packet by throwing through Fail. The text readers
 * are layered: TextOrDefault decodes what TextBytes returns, and TextBytes copies what TextView
 * finds, so the bytes are copied only for callers that must keep them.
 */
#include "debugger/dbgp_xml.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "debugger/dbgp_responses.h"
#include "debugger/dbgp_text.h"

namespace {

QString Text(const char* bytes) { return DbgpText(bytes, qsizetype(std::strlen(bytes))); }

[[noreturn]] void Fail(const QString& message) { throw TDbgpParseError(message.toStdString()); }

// The whole value must be the number: for "12a" from_chars reads 12 but stops before the "a", so
// stop differs from end and the read fails. A leading space or "+", an empty value and a number
// outside int's range fail too.
int ToInt(const pugi::xml_node& element, const pugi::xml_attribute& attribute) {
  const char* text = attribute.value();
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  if (text == end || error != std::errc() || stop != end) {
    Fail(QStringLiteral("Attribute \"%1\" of <%2> is not a decimal integer: \"%3\"")
             .arg(Text(attribute.name()), Text(element.name()), Text(text)));
  }
  return value;
}

// Only absence counts as missing. An attribute that is present but empty passes; ToInt then
// rejects it, while RequiredAttribute returns the empty text.
pugi::xml_attribute Required(const pugi::xml_node& element, const char* name) {
  const pugi::xml_attribute attribute = element.attribute(name);
  if (!attribute) {
    Fail(QStringLiteral("Required attribute \"%1\" missing in <%2>")
             .arg(Text(name), Text(element.name())));
  }
  return attribute;
}

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

}  // namespace

QString AttributeOrDefault(const pugi::xml_node& element, const char* name,
                           const QString& defaultValue) {
  const pugi::xml_attribute attribute = element.attribute(name);
  return attribute ? Text(attribute.value()) : defaultValue;
}

int IntAttributeOrDefault(const pugi::xml_node& element, const char* name, int defaultValue) {
  const pugi::xml_attribute attribute = element.attribute(name);
  return attribute ? ToInt(element, attribute) : defaultValue;
}

QString RequiredAttribute(const pugi::xml_node& element, const char* name) {
  return Text(Required(element, name).value());
}

int RequiredIntAttribute(const pugi::xml_node& element, const char* name) {
  return ToInt(element, Required(element, name));
}

QString TextOrDefault(const pugi::xml_node& node, const QString& defaultValue) {
  const std::optional<QByteArray> bytes = TextBytes(node);
  return bytes ? DbgpText(*bytes) : defaultValue;
}

std::optional<QByteArray> TextBytes(const pugi::xml_node& node) {
  QByteArray storage;
  const std::optional<QByteArrayView> text = TextView(node, storage);
  if (!text) return std::nullopt;
  // Joined pieces already lie in `storage`, which is returned as it is; a view into the document
  // is copied, so the result outlives the document.
  return text->data() == storage.constData() ? storage : text->toByteArray();
}

std::optional<QByteArrayView> TextView(const pugi::xml_node& node, QByteArray& storage) {
  if (IsText(node)) return QByteArrayView(node.value());
  // A text may come in several text and CDATA pieces (a CDATA section cannot hold "]]>").
  TTextPieces pieces;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // One element child, even after text pieces, means there is no single text. `storage` may by
    // then hold pieces already joined.
    if (child.type() == pugi::node_element) return std::nullopt;
    if (IsText(child)) pieces.Add(child.value(), storage);
  }
  return pieces.View(storage);
}

// `storage` is first written at the second piece, and by assignment, so old content in it does no
// harm: "ab" then "cd" sets it to "ab" and extends it to "abcd".
void TTextPieces::Add(const char* piece, QByteArray& storage) {
  if (++count_ == 1) {
    first_ = piece;
    return;
  }
  if (count_ == 2) storage = first_;
  storage += piece;
}

QByteArrayView TTextPieces::View(const QByteArray& storage) const {
  // TextView returns this empty view as a present value, so an element without children gives the
  // empty text and not the default.
  if (count_ == 0) return QByteArrayView();
  return count_ == 1 ? QByteArrayView(first_) : QByteArrayView(storage);
}

QString AttributeText(const pugi::xml_attribute& attribute) { return Text(attribute.value()); }

int AttributeInt(const pugi::xml_node& element, const pugi::xml_attribute& attribute) {
  return ToInt(element, attribute);
}
