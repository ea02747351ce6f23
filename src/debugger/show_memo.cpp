/*
 * Fills a dialog with one read-only text box whose title and text the caller sets together; a
 * later call replaces both, so one window can show value after value.
 */
#include "debugger/show_memo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "widgets/theme_colours.h"
#include "widgets/window_placement.h"

Tfshowmemo::Tfshowmemo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fshowmemo"));
  mmmsg = new QPlainTextEdit(this);
  mmmsg->setObjectName(QStringLiteral("mmmsg"));
  mmmsg->setReadOnly(true);
  // Long values are usually single lines (serialised data, SQL): wrapping would hide their shape.
  mmmsg->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmmsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmmsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = mmmsg->palette();
  // Replaces just the Base role, so the text and selection colours stay those of the editor's own
  // palette.
  palette.setColor(QPalette::Base, TThemeColours::FromPalette(palette).valuePaper);
  mmmsg->setPalette(palette);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  mmmsg->setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mmmsg);
  resize(480, 254);
  CenterOnScreen(this);
}

void Tfshowmemo::SetContent(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  // Plain text, so that HTML inside a value shows as its source instead of being rendered.
  mmmsg->setPlainText(text);
}
