#pragma once
// The large context_get response of the DBGp benchmarks (dbgp_bench, property_fill).

#include <QByteArray>
#include <QString>

constexpr int kProperties = 10000;

inline QByteArray Cdata(const QByteArray& text) { return "<![CDATA[" + text + "]]>"; }

inline QByteArray Base64Element(const char* name, const QString& text) {
  return QByteArray("<") + name + " encoding=\"base64\">" + Cdata(text.toUtf8().toBase64()) + "</" +
         name + ">";
}

inline QByteArray Property(const QByteArray& attributes, const QByteArray& content) {
  return "<property " + attributes + ">" + content + "</property>";
}

// What Xdebug writes for a large scope: groups of an int, a UTF-8 string and an array holding an
// int and a string whose key needs the extended_properties form, five properties per group.
inline QByteArray ContextResponse() {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
      "<response xmlns=\"urn:debugger_protocol_v1\" "
      "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" "
      "command=\"context_get\" transaction_id=\"0000000000\" context=\"0\">";
  for (int group = 0; group < kProperties / 5; ++group) {
    const QByteArray n = QByteArray::number(group);
    const QString text = QStringLiteral("Grüße € %1").arg(group);
    xml += Property("name=\"$i" + n + "\" fullname=\"$i" + n + "\" type=\"int\"", Cdata(n));
    xml += Property(
        "name=\"$s" + n + "\" fullname=\"$s" + n + "\" type=\"string\" encoding=\"base64\"",
        Cdata(text.toUtf8().toBase64()));
    const QByteArray children =
        Property("name=\"0\" fullname=\"$a" + n + "[0]\" type=\"int\"", Cdata("1")) +
        Property("type=\"string\"",
                 Base64Element("name", QString::fromUtf8("k\0ey", 4)) +
                     Base64Element("fullname", QStringLiteral("$a%1[\"k\\0ey\"]").arg(group)) +
                     Base64Element("value", text));
    xml += Property(
        "name=\"$a" + n + "\" fullname=\"$a" + n +
            "\" type=\"array\" children=\"1\" numchildren=\"2\" page=\"0\" pagesize=\"32\"",
        children);
  }
  return xml + "</response>";
}
