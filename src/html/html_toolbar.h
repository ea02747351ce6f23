#pragma once

#include <QToolBar>
#include <array>

class QToolButton;
class TOftenBox;

// The HTML toolbar below the editors ("plfastbar"), built in code the way a designer form
// would be: every control carries its given name as member name and objectName, and the
// toolbar owns them all. It holds only the controls; THtmlCommands, TFontCommands and
// TOftenCommands give them their commands. A tool bar, so on a narrow screen the controls
// that do not fit go into its extension menu instead of widening the window.
class THtmlToolbar final : public QToolBar {
  Q_OBJECT

 public:
  explicit THtmlToolbar(QWidget* parent = nullptr);

  QToolButton* btnbold = nullptr;
  QToolButton* btnitalic = nullptr;
  QToolButton* btnunderline = nullptr;
  QToolButton* btndotlist = nullptr;
  QToolButton* btnnumericlist = nullptr;
  QToolButton* btnalignleft = nullptr;
  QToolButton* btnaligncenter = nullptr;
  QToolButton* btnselectfont = nullptr;
  QToolButton* btninsertimg = nullptr;
  QToolButton* btntr = nullptr;
  QToolButton* btntb = nullptr;
  QToolButton* btntd = nullptr;
  QToolButton* btndiv = nullptr;
  QToolButton* btnbr = nullptr;
  QToolButton* btnspace = nullptr;
  QToolButton* btncolor = nullptr;
  TOftenBox* cmboften = nullptr;
  QToolButton* btnoften = nullptr;
  QToolButton* btnenter = nullptr;
  std::array<QToolButton*, 10> btnbm{};  // btnbm0 to btnbm9: hidden, without a command
  QToolButton* btnbookmarks = nullptr;

 private:
  // Adds a button: the theme's icon when the desktop has one, else the short caption.
  QToolButton* AddButton(const char* name, const QString& hint, const QString& caption,
                         const char* themeIcon = nullptr);
};
