#include "debugger/show_memo.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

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
  palette.setColor(QPalette::Base, QColor(237, 245, 255));
  mmmsg->setPalette(palette);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  mmmsg->setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mmmsg);
  resize(480, 254);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void Tfshowmemo::SetContent(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  mmmsg->setPlainText(text);
}
