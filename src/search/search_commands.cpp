#include "search/search_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <memory>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "search/search_dialogs.h"
#include "search/search_state.h"
#include "search/text_search.h"
#include "settings/app_settings.h"
#include "widgets/action_table.h"
#include "widgets/message_service.h"

namespace {

// Shows the replace question beside the selected match of `editor`.
TReplaceAnswer AskAboutMatch(TConfirmReplaceDialog& dialog, QsciScintilla* editor,
                             const QString& searchText) {
  const long start = editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const long line = editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start);
  const int x = int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0ul, start));
  const int y = int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0ul, start));
  const int height = int(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line));
  QWidget* viewport = editor->viewport();
  const QPoint match = viewport->mapToGlobal(QPoint(x, y));
  const QRect editorRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
  dialog.PrepareShow(editorRect, match.x(), match.y(), match.y() + height, searchText);
  switch (dialog.exec()) {
    case QMessageBox::Yes:
      return TReplaceAnswer::Replace;
    case QMessageBox::No:
      return TReplaceAnswer::Skip;
    case QMessageBox::YesToAll:
      return TReplaceAnswer::ReplaceAll;
    default:
      return TReplaceAnswer::Cancel;
  }
}

QString NotFoundText(const QString& searchText) {
  return QStringLiteral("Search string '%1' not found").arg(searchText);
}

}  // namespace

TSearchCommands::TSearchCommands(const TActionTable& actions, QComboBox* cmbfind,
                                 TFileManager* files, std::function<QString()> projectFolder,
                                 QWidget* window)
    : QObject(window),
      actions_(actions),
      cmbfind_(cmbfind),
      files_(files),
      projectFolder_(std::move(projectFolder)),
      window_(window) {
  RefreshSearchBox();

  connect(actions_.Action("actSearchFind"), &QAction::triggered, this,
          &TSearchCommands::FindCommand);
  connect(actions_.Action("actSearchReplace"), &QAction::triggered, this,
          &TSearchCommands::ReplaceCommand);
  connect(actions_.Action("actSearchFileInFile"), &QAction::triggered, this,
          &TSearchCommands::FindInFilesCommand);
  connect(actions_.Action("actSearchFindNext"), &QAction::triggered, this, [this] {
    if (Tfeditor* editor = files_->ActiveEditor()) DoSearchReplace(editor, false, false);
  });
  connect(actions_.Action("actSearchFindPrev"), &QAction::triggered, this, [this] {
    if (Tfeditor* editor = files_->ActiveEditor()) DoSearchReplace(editor, false, true);
  });
}

void TSearchCommands::UpdateActions() {
  const Tfeditor* editor = files_->ActiveEditor();
  const bool searchable = editor && editor->HasText();
  for (const char* name : {"actSearchFind", "actSearchReplace", "actSearchFileInFile"}) {
    actions_.Action(name)->setEnabled(searchable);
  }
  const bool repeatable = searchable && !SearchState().SearchText.isEmpty();
  actions_.Action("actSearchFindNext")->setEnabled(repeatable);
  actions_.Action("actSearchFindPrev")->setEnabled(repeatable);
}

void TSearchCommands::FindCommand() {
  Tfeditor* editor = files_->ActiveEditor();
  if (!editor) return;
  SearchState().SearchText = cmbfind_->currentText();
  SearchState().SearchTextAtCaret = false;
  if (RunFindDialog(editor, TfTextFindDialog::TPage::Find)) RefreshSearchBox();
}

void TSearchCommands::FindInFilesCommand() {
  Tfeditor* editor = files_->ActiveEditor();
  if (!editor) return;
  TSearchState& state = SearchState();
  const TOpenFileInfo* document = files_->ActiveDocument();
  state.FilesDirectory = FindInFilesFolder(
      projectFolder_(), document && !document->IsNew ? document->FileName : QString(),
      state.FilesDirectory);
  state.FilesSubdirectories = true;
  RunFindDialog(editor, TfTextFindDialog::TPage::FindInFiles);
}

bool TSearchCommands::RunFindDialog(Tfeditor* editor, TfTextFindDialog::TPage page) {
  TSearchState& state = SearchState();
  TfTextFindDialog dialog(window_);
  dialog.TakeState(state, state.SearchTextAtCaret ? editor->TextAtCaret() : state.SearchText, page,
                   appSettings.phpExtensions);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StoreState(state);
  if (dialog.ActivePage() == TfTextFindDialog::TPage::FindInFiles) {
    if (!state.SearchText.isEmpty()) emit findInFilesRequested();
    return true;
  }
  editor->SetSearchFromCaret(state.SearchFromCursor);
  if (!state.SearchText.isEmpty()) {
    DoSearchReplace(editor, false, state.SearchBackwards);
    editor->SetSearchFromCaret(true);
  }
  return true;
}

void TSearchCommands::ReplaceCommand() {
  Tfeditor* editor = files_->ActiveEditor();
  if (!editor) return;
  TSearchState& state = SearchState();
  TTextReplaceDialog dialog(window_);
  dialog.TakeState(state, state.SearchTextAtCaret ? editor->TextAtCaret() : state.SearchText);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.StoreState(state);
  editor->SetSearchFromCaret(state.SearchFromCursor);
  if (!state.SearchText.isEmpty()) {
    DoSearchReplace(editor, true, state.SearchBackwards);
    editor->SetSearchFromCaret(true);
  }
}

void TSearchCommands::DoSearchReplace(Tfeditor* editor, bool replace, bool backwards) {
  const TSearchState& state = SearchState();
  TTextSearchOptions options;
  options.backwards = backwards;
  options.matchCase = state.SearchCaseSensitive;
  options.wholeWord = state.SearchWholeWords;
  options.regularExpression = state.SearchRegularExpression;
  options.entireScope = !editor->SearchFromCaret();
  options.selectedOnly = state.SearchInSelectionOnly;
  if (const std::optional<QString> error = SearchPatternError(state.SearchText, options)) {
    Messages().ShowMessage(window_, *error);
    return;
  }

  if (replace) {
    ReplaceMatches(editor, options);
  } else {
    FindNextMatch(editor, options);
  }
}

void TSearchCommands::FindNextMatch(Tfeditor* editor, TTextSearchOptions options) {
  const QString& text = SearchState().SearchText;
  options.wrapAround = true;
  TTextSearch search(editor->SynEditor(), text, options);
  switch (search.FindNext()) {
    case TFindResult::Found:
      return;
    case TFindResult::Wrapped:
      emit statusNote(QStringLiteral("Search wrapped"));
      return;
    case TFindResult::NotFound:
      break;
  }
  Messages().Beep();
  search.CollapseSelection();
  emit statusNote(NotFoundText(text));
}

void TSearchCommands::ReplaceMatches(Tfeditor* editor, const TTextSearchOptions& options) {
  const TSearchState& state = SearchState();
  TTextSearch search(editor->SynEditor(), state.SearchText, options);
  // Created at the first question and gone with this run.
  std::unique_ptr<TConfirmReplaceDialog> confirm;
  const int visited = search.ReplaceAll(state.ReplaceText, [&] {
    if (state.SearchText == state.ReplaceText) return TReplaceAnswer::Skip;
    if (!confirm) confirm = std::make_unique<TConfirmReplaceDialog>(window_);
    return AskAboutMatch(*confirm, editor->SynEditor(), state.SearchText);
  });
  if (visited > 0) return;
  Messages().Beep();
  search.CollapseSelection();
  Messages().ShowMessage(window_, NotFoundText(state.SearchText));
}

void TSearchCommands::RefreshSearchBox() {
  cmbfind_->clear();
  cmbfind_->addItems(ReadSearchHistory());
  cmbfind_->setEditText(SearchState().SearchText);
}
