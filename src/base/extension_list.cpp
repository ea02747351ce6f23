#include "base/extension_list.h"

#include <QFileInfo>

bool FileInExtensionList(const QString& path, const QString& extensionList) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name ending in a dot has no extension; a lone "." would match every list.
  if (dot < 0 || dot == name.size() - 1) return false;
  return extensionList.toLower().contains(name.mid(dot).toLower());
}
