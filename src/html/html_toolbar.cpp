/*
 * Builds the HTML toolbar's controls once, in the constructor, and connects none of them to a
 * command. Controls appear in the order they are added, so moving a line here moves the control on
 * screen. Buttons go through AddButton, which names, decorates and appends them; the drop-down box
 * and the stretching spacer are added directly.
 */
#include "html/html_toolbar.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>

#include "html/often_box.h"
#include "widgets/object_name.h"
#include "widgets/themed_icon.h"

THtmlToolbar::THtmlToolbar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("plfastbar"));
  setFixedHeight(29);
  setToolTip(QStringLiteral("HTML Toolbar"));
  setMovable(false);
  setFloatable(false);
  setContentsMargins(2, 1, 2, 1);

  // The short caption is a fallback: it shows only when no icon is found for the theme name given
  // last.
  btnbold = AddButton("btnbold", QStringLiteral("Bold"), QStringLiteral("B"), "format-text-bold");
  btnitalic =
      AddButton("btnitalic", QStringLiteral("Italic"), QStringLiteral("I"), "format-text-italic");
  btnunderline = AddButton("btnunderline", QStringLiteral("Underline"), QStringLiteral("U"),
                           "format-text-underline");
  btndotlist = AddButton("btndotlist", QStringLiteral("Dot List"), QStringLiteral("ul"),
                         "format-list-unordered");
  btnnumericlist = AddButton("btnnumericlist", QStringLiteral("Numeric List"), QStringLiteral("ol"),
                             "format-list-ordered");
  // The member names of these two speak of alignment, but their hints and icons are for indenting
  // and unindenting; go by the hints when connecting them.
  btnalignleft = AddButton("btnalignleft", QStringLiteral("Indent the HTML code"),
                           QStringLiteral(">>"), "format-indent-more");
  btnaligncenter = AddButton("btnaligncenter", QStringLiteral("Unindent the HTML code"),
                             QStringLiteral("<<"), "format-indent-less");
  btnselectfont = AddButton("btnselectfont", QStringLiteral("Font Tag"), QStringLiteral("Font"),
                            "preferences-desktop-font");
  btninsertimg = AddButton("btninsertimg", QStringLiteral("Insert Image"), QStringLiteral("Img"),
                           "insert-image");
  btntr = AddButton("btntr", QStringLiteral("Insert Link"), QStringLiteral("Link"), "insert-link");
  btntb =
      AddButton("btntb", QStringLiteral("Insert Table"), QStringLiteral("Table"), "insert-table");
  // The next four name no theme icon, so they show their captions on every desktop; the caption of
  // `btnspace` is a single blank, which leaves its face empty.
  btntd = AddButton("btntd", QStringLiteral("<td></td>"), QStringLiteral("td"));
  btndiv = AddButton("btndiv", QStringLiteral("<div></div>"), QStringLiteral("div"));
  btnbr = AddButton("btnbr", QStringLiteral("<br>"), QStringLiteral("<br>"));
  btnspace = AddButton("btnspace", QStringLiteral("&nbsp"), QStringLiteral(" "));
  btncolor = AddButton("btncolor", QStringLiteral("Select Color"), QStringLiteral("Color"),
                       "color-picker");

  // Created without a parent: addWidget below hands it to the tool bar, which then owns it.
  cmboften = named(new TOftenBox, "cmboften");
  cmboften->setToolTip(QStringLiteral("Insert selected text"));
  cmboften->setMaxVisibleItems(20);
  cmboften->setMinimumWidth(160);
  addWidget(cmboften);
  btnoften = AddButton("btnoften", QStringLiteral("Edit Items"), QStringLiteral("..."));
  btnenter = AddButton("btnenter", QStringLiteral("Soft Enter"), QStringLiteral("<-"));
  // Pushes the bookmarks button to the far end.
  auto* stretch = new QWidget;
  // The expanding policy makes this empty widget take the width left over, so what is added after
  // it ends up at the right.
  stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(stretch);

  // The slot number gives the object name, hint and caption: slot 3 becomes "btnbm3", "Bookmark 3"
  // and "3". AddButton appends, so the last action is the one of the button just made; adding
  // anything else to the bar before that action is hidden would hide the wrong control.
  for (size_t slot = 0; slot < btnbm.size(); ++slot) {
    const QByteArray name = "btnbm" + QByteArray::number(qulonglong(slot));
    btnbm[slot] =
        AddButton(name.constData(), QStringLiteral("Bookmark %1").arg(slot), QString::number(slot));
    // A tool bar shows and hides its controls through their actions.
    actions().constLast()->setVisible(false);
    // Hiding goes through the action and disabling through the button, so a slot needs both undone
    // before it can be clicked.
    btnbm[slot]->setEnabled(false);
  }
  btnbookmarks = AddButton("btnbookmarks", QStringLiteral("Bookmarks of the active document"),
                           QStringLiteral("Bookmarks"));
}

// Appends the button at the end of the bar and returns it for the caller to keep; the bar owns it.
QToolButton* THtmlToolbar::AddButton(const char* name, const QString& hint, const QString& caption,
                                     const char* themeIcon) {
  auto* button = named(new QToolButton, name);
  const QIcon icon = themeIcon ? ThemedIcon(QLatin1String(themeIcon)) : QIcon();
  // True both when no theme name was given and when the lookup found nothing, so a button always
  // gets either an icon or its caption.
  if (icon.isNull()) {
    button->setText(caption);
  } else {
    button->setIcon(icon);
  }
  button->setToolTip(hint);
  button->setAutoRaise(true);
  // The keyboard stays with the editor, so typing goes on after a click.
  button->setFocusPolicy(Qt::NoFocus);
  addWidget(button);
  return button;
}
