#include "html/html_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>

#include "app/main_window_ui.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/html_markup.h"
#include "html/insert_image_dialog.h"
#include "html/insert_link_dialog.h"

THtmlCommands::THtmlCommands(const TMainWindowUi& ui, TFileManager* files, QWidget* window)
    : QObject(window), plfastbar_(ui.plfastbar), files_(files), window_(window) {
  onWrapSelecting(ui.btnbold, "b");
  onWrapSelecting(ui.btnitalic, "i");
  onWrapSelecting(ui.btnunderline, "u");
  const auto replaceSelection =
      [this](QToolButton* button, std::function<QString(const QString&, const QString&)> markup) {
        onEditor(button, [markup](Tfeditor* editor) {
          editor->InsertText(markup(editor->SelectedText(), editor->LineBreak()));
        });
      };
  replaceSelection(ui.btndotlist, [](const QString& sel, const QString& lineBreak) {
    return HtmlList(sel, false, lineBreak);
  });
  replaceSelection(ui.btnnumericlist, [](const QString& sel, const QString& lineBreak) {
    return HtmlList(sel, true, lineBreak);
  });
  replaceSelection(ui.btnalignleft, &BlockquoteIndent);
  replaceSelection(ui.btnaligncenter, &BlockquoteUnindent);
  replaceSelection(ui.btntb, &HtmlTable);
  replaceSelection(ui.btntd, [](const QString& sel, const QString&) {
    return WrapInTags(QStringLiteral("td"), sel);
  });
  replaceSelection(ui.btndiv, [](const QString& sel, const QString&) {
    return WrapInTags(QStringLiteral("div"), sel);
  });
  onEditor(ui.btnbr, [](Tfeditor* editor) { editor->InsertText(QStringLiteral("<br>")); });
  onEditor(ui.btnspace, [](Tfeditor* editor) { editor->InsertText(QStringLiteral("&nbsp;")); });
  onEditor(ui.btninsertimg, [this](Tfeditor* editor) { btninsertimgClick(editor); });
  onEditor(ui.btntr, [this](Tfeditor* editor) { btntrClick(editor); });
  onEditor(ui.btnenter, [](Tfeditor* editor) {
    // As if the user pressed Enter: the editor breaks the line and indents the new one.
    QCoreApplication::postEvent(
        editor->SynEditor(),
        new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::postEvent(
        editor->SynEditor(),
        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
  });
}

void THtmlCommands::onEditor(QToolButton* button, std::function<void(Tfeditor*)> command) {
  connect(button, &QToolButton::clicked, this, [this, command] {
    if (Tfeditor* editor = files_->ActiveEditor()) command(editor);
  });
}

void THtmlCommands::onWrapSelecting(QToolButton* button, const char* tag) {
  const QString name = QLatin1String(tag);
  onEditor(button, [name](Tfeditor* editor) {
    const long start = editor->SynEditor()->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const QString result = WrapInTags(name, editor->SelectedText());
    editor->InsertText(result);
    // Scintilla positions count UTF-8 bytes.
    editor->SynEditor()->SendScintilla(QsciScintilla::SCI_SETSEL, start,
                                     start + long(result.toUtf8().size()));
  });
}

void THtmlCommands::btninsertimgClick(Tfeditor* editor) {
  if (const auto tag = Tfinsertimage::Run(DocumentBaseFolder(editor->FileName()), window_)) {
    editor->InsertText(*tag);
  }
}

void THtmlCommands::btntrClick(Tfeditor* editor) {
  if (const auto tag = Tfinsert_link::Run(DocumentBaseFolder(editor->FileName()), window_)) {
    editor->InsertText(*tag + editor->SelectedText() + QStringLiteral("</a>"));
  }
}

void THtmlCommands::UpdateActions() { plfastbar_->setEnabled(files_->ActiveEditor() != nullptr); }
