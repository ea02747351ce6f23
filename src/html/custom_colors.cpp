/*
 * Keeps the dialog's custom colours in a text list file, one decimal number a line, and turns the
 * lines into slots and back.
 */
#include "html/custom_colors.h"

#include <QStringList>

#include "base/config_dir.h"
#include "base/text_list_file.h"

QString CustomColorsPath() { return UserDataDir() + QStringLiteral("CustomColors.dat"); }

TCustomColors ReadCustomColors(const QString& path) {
  TCustomColors colors;
  // Filled first, so a slot whose line is absent or not a number stays grey.
  colors.fill(kCustomColorGrey);
  const QStringList lines = ReadTextLines(path);
  for (qsizetype i = 0; i < lines.size() && i < qsizetype(colors.size()); ++i) {
    bool ok = false;
    const int value = lines[i].toInt(&ok, 10);
    // The mask also brings negative numbers into range: -1 becomes 0xFFFFFF.
    if (ok) colors[size_t(i)] = TColor(value) & 0xFFFFFF;
  }
  return colors;
}

bool WriteCustomColors(const QString& path, const TCustomColors& colors, QString* error) {
  QStringList lines;
  for (TColor color : colors) {
    if (color != 0) lines << QString::number(color);
  }
  return WriteTextLinesCreatingFolder(path, lines, error);
}
