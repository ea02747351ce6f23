#include "codeintel/completion_images.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "codeintel/completion_kinds.h"

namespace {

struct TGroupLook {
  TCompletionGroup group;
  QChar letter;
  QColor colour;
};

// Saturated middle tones with white letters: they stand out from a white and from a black list.
const TGroupLook kLooks[] = {
    {TCompletionGroup::Class, QLatin1Char('C'), QColor(0xd0, 0x70, 0x10)},
    {TCompletionGroup::Function, QLatin1Char('F'), QColor(0x80, 0x40, 0xc0)},
    {TCompletionGroup::Property, QLatin1Char('P'), QColor(0x20, 0x70, 0xd0)},
    {TCompletionGroup::Variable, QLatin1Char('V'), QColor(0x10, 0x90, 0x80)},
    {TCompletionGroup::Constant, QLatin1Char('K'), QColor(0xc0, 0x30, 0x50)},
    {TCompletionGroup::Keyword, QLatin1Char('k'), QColor(0x60, 0x70, 0x80)},
    {TCompletionGroup::Other, QChar(0x00b7), QColor(0x70, 0x70, 0x70)},
};

QPixmap groupImage(const TGroupLook& look, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look.colour);
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
  QFont font;
  font.setBold(true);
  font.setPixelSize(size - 4);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(look.letter));
  return pixmap;
}

}  // namespace

void RegisterCompletionImages(QsciScintilla* editor) {
  // As tall as a line of the list, which is a line of the editor's text.
  const int size = std::max(12, editor->textHeight(0) - 2);
  for (const TGroupLook& look : kLooks)
    editor->registerImage(int(look.group), groupImage(look, size));
}
