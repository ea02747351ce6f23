#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace pugi {
class xml_attribute;
class xml_node;
}  // namespace pugi

// Reading DBGp elements. Every text that comes out of the XML goes through DbgpText. A failed
// read throws TDbgpParseError with a message that names the element, the attribute and the
// offending value, so the log line tells which packet field was wrong.

// The attribute's text, or `defaultValue` when the element has no such attribute (a present
// but empty attribute gives the empty text).
QString AttributeOrDefault(const pugi::xml_node& element, const char* name,
                           const QString& defaultValue);

// The attribute as a decimal integer (an optional '-' and digits, nothing else), or
// `defaultValue` when absent. Throws when present and not such a number in int's range.
int IntAttributeOrDefault(const pugi::xml_node& element, const char* name, int defaultValue);

// The attribute's text; throws when the element has no such attribute.
QString RequiredAttribute(const pugi::xml_node& element, const char* name);

// The attribute as a decimal integer; throws when absent or not such a number.
int RequiredIntAttribute(const pugi::xml_node& element, const char* name);

// The text of a text or CDATA node, or the text of an element: its text and CDATA children
// joined. An element with element children has no single text and gives `defaultValue`.
QString TextOrDefault(const pugi::xml_node& node, const QString& defaultValue);

// The same text as the bytes that came in the packet; nothing for an element with element
// children.
std::optional<QByteArray> TextBytes(const pugi::xml_node& node);

// TextBytes without a copy: a view into the document when the text is one piece (the usual
// case), else into `storage`, which then holds the pieces joined. Valid while both live.
std::optional<QByteArrayView> TextView(const pugi::xml_node& node, QByteArray& storage);

// The pieces of one text as TextView joins them, for readers that walk an element's children
// themselves: the first piece is viewed in the document, more are joined in `storage`.
class TTextPieces {
 public:
  void Add(const char* piece, QByteArray& storage);
  // Valid while the document and `storage` live and `storage` is not reused.
  QByteArrayView View(const QByteArray& storage) const;

 private:
  const char* first_ = nullptr;
  int count_ = 0;
};

// An attribute's text, and its value as a decimal integer (see IntAttributeOrDefault) of the
// attribute of `element`, for readers that walk the attributes themselves.
QString AttributeText(const pugi::xml_attribute& attribute);
int AttributeInt(const pugi::xml_node& element, const pugi::xml_attribute& attribute);
