/*
 * Builds the dialog from plain Qt widgets in code. The constructor makes the controls first, wires
 * the buttons, then nests everything in layouts: the picture panel on the left, and a column of
 * version, credits, memory and buttons on the right. The texts are set once at construction, so
 * they show the state at the moment the box was opened. ShowAboutBox keeps the dialog on the
 * stack, and its exec() returns once the box is closed.
 */
#include "app/about_box.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/system_memory.h"
#include "base/version_info.h"
#include "widgets/desktop_service.h"
#include "widgets/object_name.h"
#include "widgets/theme_colours.h"

namespace {

// The projects the program is built on and talks to, with where they live.
const char kCredits[] =
    "Qt 6 - the application framework: windows, network, processes (https://www.qt.io/)\n"
    "QScintilla - the editor component, built on Scintilla "
    "(https://www.riverbankcomputing.com/software/qscintilla/)\n"
    "SQLite - project files and the function hint database (https://sqlite.org/)\n"
    "pugixml - reading the debugger's XML (https://pugixml.org/)\n"
    "Xdebug - the PHP debugger the program talks to (https://xdebug.org/)\n";

// The product picture: the program's mark on its teal panel.
QWidget* PicturePanel(QWidget* parent) {
  auto* panel = named(new QWidget(parent), "plpicture");
  // A plain child widget does not fill its own background; without this the Window colour set
  // below would not show.
  panel->setAutoFillBackground(true);
  QPalette colors = panel->palette();
  // The theme colours are worked out from the inherited palette before that palette is changed.
  // The label below is a child of the panel and so takes its text colour from the panel's
  // WindowText.
  const TThemeColours theme = TThemeColours::FromPalette(colors);
  colors.setColor(QPalette::Window, theme.badge);
  colors.setColor(QPalette::WindowText, theme.badgeText);
  panel->setPalette(colors);
  auto* mark = new QLabel(QStringLiteral("T"), panel);
  QFont font = mark->font();
  font.setPointSize(48);
  font.setBold(true);
  mark->setFont(font);
  mark->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->addWidget(mark);
  return panel;
}

}  // namespace

Tfabout::Tfabout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fabout"));
  const QString title = ProductTitleWithVersion();
  setWindowTitle(QStringLiteral("About ") + title);

  lbversion = named(new QLabel(title, this), "lbversion");
  QFont large = lbversion->font();
  // Twice the label's own size, so the heading follows the desktop font: 10 points become 20.
  large.setPointSize(large.pointSize() * 2);
  large.setBold(true);
  lbversion->setFont(large);

  // kCredits is read as Latin-1, so text added to it must stay within ASCII to show correctly.
  mmcredits = named(new QPlainTextEdit(QLatin1String(kCredits), this), "mmcredits");
  mmcredits->setReadOnly(true);
  mmcredits->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  lbmemory = named(new QLabel(this), "lbmemory");
  lbmemory->setText(
      QStringLiteral("Available memory: %1 MB").arg(WholeMegabytes(TotalPhysicalMemoryBytes())));

  btnhome = named(new QPushButton(QStringLiteral("Visit Home"), this), "btnhome");
  btndonate = named(new QPushButton(QStringLiteral("Donate"), this), "btndonate");
  connect(btnhome, &QPushButton::clicked, this, [] { OpenProductPage(QString()); });
  connect(btndonate, &QPushButton::clicked, this,
          [] { OpenProductPage(QStringLiteral("donate.html")); });
  auto* close = new QPushButton(QStringLiteral("OK"), this);
  // Enter closes the box through this button unless another button has the focus.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnhome);
  buttons->addWidget(btndonate);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* text = new QVBoxLayout;
  text->addWidget(lbversion);
  text->addWidget(new QLabel(QStringLiteral("This software uses the following projects:"), this));
  text->addWidget(mmcredits, 1);
  text->addWidget(lbmemory);
  text->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(PicturePanel(this));
  layout->addLayout(text, 1);
  // A fixed border: the box keeps the size its contents ask for.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowAboutBox(QWidget* parent) {
  Tfabout about(parent);
  about.exec();
}
