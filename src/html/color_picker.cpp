/*
 * Runs the colour dialog around a load and a save of the custom colours, and converts between
 * colour values and QColor on the way in and out. PickColorFromText adds the parsing of a start
 * colour in front of it.
 */
#include "html/color_picker.h"

#include <QColorDialog>

#include "html/custom_colors.h"
#include "widgets/message_service.h"

// The masks drop the bits above the lowest 24, so 0x1FFFFFFF becomes plain white.
QColor ToQColor(TColor color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
  return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

bool PickColor(TColor& color) {
  const QString path = CustomColorsPath();
  const TCustomColors stored = ReadCustomColors(path);
  // Qt keeps custom colours for the whole application, so static calls set them here and read them
  // back after the dialog.
  for (int i = 0; i < int(stored.size()); ++i)
    QColorDialog::setCustomColor(i, ToQColor(stored[size_t(i)]));

  // Qt's own dialog: a platform dialog may ignore the custom colours.
  QColorDialog dialog(ToQColor(color));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  if (chosen) color = FromQColor(dialog.selectedColor());

  TCustomColors custom;
  for (int i = 0; i < int(custom.size()); ++i)
    custom[size_t(i)] = FromQColor(QColorDialog::customColor(i));
  QString error;
  // A failed write is only logged; the user's choice still counts.
  if (!WriteCustomColors(path, custom, &error)) qWarning("%s", qUtf8Printable(error));
  return chosen;
}

std::optional<TColor> PickColorFromText(const QString& text, QWidget* parent) {
  TColor color = 0;
  if (!text.isEmpty()) {
    QString error;
    const std::optional<TColor> start = HtmlColorToColor(text, &error);
    if (!start) {
      Messages().ShowMessage(parent, error);
      return std::nullopt;
    }
    color = *start;
  }
  if (!PickColor(color)) return std::nullopt;
  return color;
}
