/*
 * Ties the HTML toolbar buttons to edits of the active editor. Connections go through onEditor,
 * which finds the editor at the time of the click and skips the command when there is none. Most
 * commands build markup from the selection and insert it in the selection's place; the image and
 * link buttons first run a dialog, and the Enter button sends key events instead.
 */
#include "html/html_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/html_markup.h"
#include "html/html_toolbar.h"
#include "html/insert_image_dialog.h"
#include "html/insert_link_dialog.h"

THtmlCommands::THtmlCommands(THtmlToolbar* plfastbar, TFileManager* files, QWidget* window)
    : QObject(window), plfastbar_(plfastbar), files_(files), window_(window) {
  onWrapSelecting(plfastbar->btnbold, "b");
  onWrapSelecting(plfastbar->btnitalic, "i");
  onWrapSelecting(plfastbar->btnunderline, "u");
  const auto replaceSelection =
      [this](QToolButton* button, std::function<QString(const QString&, const QString&)> markup) {
        // The inner lambda copies markup, since it runs on clicks long after the constructor's
        // locals are gone. The editor's own line break is passed along for markup that spans
        // several lines.
        onEditor(button, [markup](Tfeditor* editor) {
          editor->InsertText(markup(editor->SelectedText(), editor->LineBreak()));
        });
      };
  replaceSelection(plfastbar->btndotlist, [](const QString& sel, const QString& lineBreak) {
    // The flag picks the kind of list: false for the dotted one, true for the numbered one.
    return HtmlList(sel, false, lineBreak);
  });
  replaceSelection(plfastbar->btnnumericlist, [](const QString& sel, const QString& lineBreak) {
    return HtmlList(sel, true, lineBreak);
  });
  // Whatever the button names suggest, this pair adds and removes blockquote indentation.
  replaceSelection(plfastbar->btnalignleft, &BlockquoteIndent);
  replaceSelection(plfastbar->btnaligncenter, &BlockquoteUnindent);
  replaceSelection(plfastbar->btntb, &HtmlTable);
  replaceSelection(plfastbar->btntd, [](const QString& sel, const QString&) {
    return WrapInTags(QStringLiteral("td"), sel);
  });
  replaceSelection(plfastbar->btndiv, [](const QString& sel, const QString&) {
    return WrapInTags(QStringLiteral("div"), sel);
  });
  onEditor(plfastbar->btnbr, [](Tfeditor* editor) { editor->InsertText(QStringLiteral("<br>")); });
  onEditor(plfastbar->btnspace,
           [](Tfeditor* editor) { editor->InsertText(QStringLiteral("&nbsp;")); });
  onEditor(plfastbar->btninsertimg, [this](Tfeditor* editor) { btninsertimgClick(editor); });
  onEditor(plfastbar->btntr, [this](Tfeditor* editor) { btntrClick(editor); });
  // Posted events are handled once control is back in the event loop, and Qt deletes them
  // afterwards, so they must be created with new.
  onEditor(plfastbar->btnenter, [](Tfeditor* editor) {
    // As if the user pressed Enter: the editor breaks the line and indents the new one.
    QCoreApplication::postEvent(
        editor->SynEditor(),
        new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    // Follows the press so that the editor sees a complete keystroke.
    QCoreApplication::postEvent(
        editor->SynEditor(),
        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
  });
}

void THtmlCommands::onEditor(QToolButton* button, std::function<void(Tfeditor*)> command) {
  // Having this object as context ends the connection when it is destroyed, so the lambda cannot
  // run with a dangling pointer.
  connect(button, &QToolButton::clicked, this, [this, command] {
    if (Tfeditor* editor = files_->ActiveEditor()) command(editor);
  });
}

void THtmlCommands::onWrapSelecting(QToolButton* button, const char* tag) {
  // The name is held as a QString that the lambda copies, so it does not depend on the caller's
  // pointer.
  const QString name = QLatin1String(tag);
  onEditor(button, [name](Tfeditor* editor) {
    // Read before the insertion, which changes the selection. Afterwards the new text with its
    // tags is selected, so a second button can wrap it again. The length is taken from the UTF-8
    // form because, for example, "é" is one character but two bytes.
    const long start = editor->SynEditor()->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const QString result = WrapInTags(name, editor->SelectedText());
    editor->InsertText(result);
    // Scintilla positions count UTF-8 bytes.
    editor->SynEditor()->SendScintilla(QsciScintilla::SCI_SETSEL, start,
                                       start + long(result.toUtf8().size()));
  });
}

void THtmlCommands::btninsertimgClick(Tfeditor* editor) {
  // The document's file name decides the folder that image addresses are relative to. The tag
  // takes the place of the selection; after Cancel nothing is inserted.
  if (const auto tag = Tfinsertimage::Run(DocumentBaseFolder(editor->FileName()), window_)) {
    editor->InsertText(*tag);
  }
}

void THtmlCommands::btntrClick(Tfeditor* editor) {
  if (const auto tag = Tfinsert_link::Run(DocumentBaseFolder(editor->FileName()), window_)) {
    // The dialog supplies only the opening tag, so the selection becomes the link's text and the
    // closing tag is added here. With no selection the link is empty.
    editor->InsertText(*tag + editor->SelectedText() + QStringLiteral("</a>"));
  }
}

// Disables the toolbar as a whole, so its buttons need no state of their own.
void THtmlCommands::UpdateActions() { plfastbar_->setEnabled(files_->ActiveEditor() != nullptr); }
