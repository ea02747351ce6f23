#include "php_project.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kMethodsPerClass = 8;

bool WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  const QByteArray bytes = text.toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A method of about nine lines that calls the next method of its class and a method of
// `other`, so the server has references across files to resolve.
QString Method(int index, int next, const QString& other) {
  return QStringLiteral(
             "    /**\n"
             "     * Step %1: adds the next step's share to the total.\n"
             "     */\n"
             "    public function step%1(int $amount, string $label = 'x'): int\n"
             "    {\n"
             "        $partner = new %3();\n"
             "        $total = $amount + strlen($label) + $partner->step0($amount);\n"
             "        return $total + $this->step%2($amount - 1, $label);\n"
             "    }\n\n")
      .arg(index)
      .arg(next)
      .arg(other);
}

}  // namespace

bool WritePhpProject(const QString& root, int files, int bigLines, TPhpProject& project) {
  const QString src = root + QStringLiteral("/src");
  if (!QDir().mkpath(src)) return false;
  for (int i = 0; i < files; ++i) {
    const QString name = QStringLiteral("Class%1").arg(i);
    const QString other = QStringLiteral("Class%1").arg((i + 1) % files);
    QString text = QStringLiteral("<?php\n\nnamespace App;\n\nclass %1\n{\n").arg(name);
    for (int m = 0; m < kMethodsPerClass; ++m) text += Method(m, (m + 1) % kMethodsPerClass, other);
    text += QStringLiteral("}\n");
    if (!WriteFile(src + QLatin1Char('/') + name + QStringLiteral(".php"), text)) return false;
  }

  QString text = QStringLiteral("<?php\n\nnamespace App;\n\nclass Big\n{\n");
  int line = 6;
  int methods = 0;
  const int half = bigLines / 2;
  bool accessWritten = false;
  while (line < bigLines - 2) {
    const QString partner = QStringLiteral("Class%1").arg(methods % files);
    text += Method(methods, methods + 1, partner);
    project.lastPartner = {line + 5, 23};  // in "        $partner = new ClassN();"
    project.lastPartnerFile = src + QLatin1Char('/') + partner + QStringLiteral(".php");
    line += 10;
    ++methods;
    if (!accessWritten && line >= half) {
      // The unfinished access inside a method of its own, as someone typing would leave it.
      text +=
          QStringLiteral("    public function typing(): void\n    {\n        $this->\n    }\n\n");
      project.memberAccess = {line + 2, 15};
      line += 5;
      accessWritten = true;
    }
  }
  // The last method's call to step<methods> has somewhere to go.
  text += QStringLiteral(
              "    public function step%1(int $amount, string $label = 'x'): int\n"
              "    {\n        return $amount;\n    }\n}\n")
              .arg(methods);
  project.root = root;
  project.bigFile = src + QStringLiteral("/Big.php");
  project.bigText = text;
  project.bigMethods = methods + 2;
  return WriteFile(project.bigFile, text);
}
