/*
 * Runs the navigation, symbol and formatting commands as requests to the language server that
 * return at once, with the outcome handled in a callback. Each request is preceded by a check of
 * what the server can do. Places in the history count lines and columns from 1 while the server
 * counts from 0, so PlaceOf and CaretPlace convert at the border. A jump goes through the window's
 * show callback, and the history records it once the target document has turned out to be active.
 * Editors report line changes and renames, which keep the recorded places in step with the text.
 */
#include "codeintel/code_navigation.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>

#include "codeintel/code_intelligence.h"
#include "codeintel/ctrl_click.h"
#include "codeintel/editor_text_edits.h"
#include "codeintel/lsp_positions.h"
#include "codeintel/symbol_picker.h"
#include "editor/document_file.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "lsp/lsp_client.h"
#include "search/search_results.h"
#include "widgets/action_table.h"

namespace {

TNavigationPlace PlaceOf(const TLspLocation& location) {
  return {location.path, location.range.start.line + 1, location.range.start.character + 1};
}

// The lines of a file as the editor would show them; empty when it cannot be read.
QStringList FileLines(const QString& path) {
  TDecodedDocument document;
  if (!ReadDocumentFile(path, document)) return {};
  // The two-character break comes first in the pattern so that it counts once: "a\r\nb" gives two
  // lines, not three. Splitting it twice would shift the line numbers that HitsOf looks up.
  return document.text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

}  // namespace

TCodeNavigation::TCodeNavigation(const TActionTable& actions, TCodeIntelligence* intelligence,
                                 TFileManager* files, TSearchResults* results,
                                 std::function<void(const TFindHit&)> show,
                                 std::function<QString()> workspaceFolder, QWidget* window)
    : QObject(window),
      actions_(actions),
      intelligence_(intelligence),
      files_(files),
      results_(results),
      show_(std::move(show)),
      workspaceFolder_(std::move(workspaceFolder)),
      window_(window) {
  // Pairs an action's name with the method it runs; a command missing here would have an action
  // that triggers nothing.
  const std::pair<const char*, void (TCodeNavigation::*)()> commands[] = {
      {"actGotoDefinition", &TCodeNavigation::GotoDefinition},
      {"actNavigateBack", &TCodeNavigation::NavigateBack},
      {"actNavigateForward", &TCodeNavigation::NavigateForward},
      {"actFindReferences", &TCodeNavigation::FindReferences},
      {"actDocumentSymbols", &TCodeNavigation::ShowDocumentSymbols},
      {"actWorkspaceSymbols", &TCodeNavigation::ShowWorkspaceSymbols},
      {"actFormatDocument", &TCodeNavigation::FormatDocument},
      {"actFormatSelection", &TCodeNavigation::FormatSelection},
  };
  for (const auto& [name, command] : commands) {
    connect(actions_.Action(name), &QAction::triggered, this, command);
  }
  // Editors that exist already are attached here, and later ones through the signal. Both are
  // needed, or Ctrl+click and the history's upkeep would miss some documents.
  for (const TOpenFileInfo& document : files_->Documents()) Attach(document.Editor);
  connect(files_, &TFileManager::editorCreated, this, &TCodeNavigation::Attach);
}

// The lambdas can hold the bare editor pointer because the signals that run them come from the
// editor itself or from the listener on its control.
void TCodeNavigation::Attach(Tfeditor* editor) {
  auto* click = new TCtrlClick(editor->SynEditor());
  connect(click, &TCtrlClick::clicked, this,
          [this, editor](long position) { GotoDefinitionAt(editor, position); });
  connect(editor, &Tfeditor::lineCountChanged, this,
          [this, editor](int line, bool atLineStart, int linesAdded) {
            // The name is read when the signal arrives, so after a rename the shift applies to the
            // places RenameFile has moved to the new name.
            history_.ShiftLines(editor->FileName(), line, atLineStart, linesAdded);
          });
  connect(editor, &Tfeditor::fileNameChanged, this, [this, editor](const QString& oldName) {
    history_.RenameFile(oldName, editor->FileName());
  });
}

void TCodeNavigation::UpdateActions() {
  // May be null when no editor is open. The conditions below ask can() before they touch the
  // pointer, and so rely on CanAsk refusing a null editor; keep that order.
  const Tfeditor* active = files_->ActiveEditor();
  const auto can = [this, active](const char* feature) {
    return intelligence_->CanAsk(active, QString::fromLatin1(feature));
  };
  actions_.Action("actGotoDefinition")->setEnabled(can("definition"));
  actions_.Action("actFindReferences")->setEnabled(can("references"));
  actions_.Action("actDocumentSymbols")->setEnabled(can("documentSymbol"));
  actions_.Action("actFormatDocument")
      ->setEnabled(can("documentFormatting") && !active->IsReadOnly());
  actions_.Action("actFormatSelection")
      ->setEnabled(can("documentRangeFormatting") && !active->IsReadOnly() &&
                   active->HasSelection());
  // The workspace is known through any of its documents.
  const TLspClient* client = intelligence_->Client();
  actions_.Action("actWorkspaceSymbols")
      ->setEnabled(client && client->State() == TLspClient::TState::Ready &&
                   client->Supports(QStringLiteral("workspaceSymbol")));
  actions_.Action("actNavigateBack")->setEnabled(history_.CanGoBack());
  actions_.Action("actNavigateForward")->setEnabled(history_.CanGoForward());
}

// Callers have one null test for both cases: no active editor, and a server that cannot answer the
// feature.
Tfeditor* TCodeNavigation::AskableEditor(const QString& feature) const {
  Tfeditor* editor = files_->ActiveEditor();
  return intelligence_->CanAsk(editor, feature) ? editor : nullptr;
}

TNavigationPlace TCodeNavigation::CaretPlace(Tfeditor* editor) const {
  QsciScintilla* control = editor->SynEditor();
  const TLspPosition caret =
      LspPositionAt(control, control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
  return {editor->FileName(), caret.line + 1, caret.character + 1};
}

const TOpenFileInfo* TCodeNavigation::OpenDocument(const QString& path) const {
  for (const TOpenFileInfo& document : files_->Documents()) {
    // The comparison is of exact strings, so a path spelled differently from the file manager's
    // counts as not open.
    if (document.FileName == path) return &document;
  }
  return nullptr;
}

bool TCodeNavigation::Show(const TNavigationPlace& place) {
  // A hit counts its line from 1 but its start from 0, so column 5 is passed as 4. The length of 0
  // leaves no text to select.
  show_({place.path, place.line, QString(), place.column - 1, 0});
  const TOpenFileInfo* active = files_->ActiveDocument();
  // The callback returns nothing, so success is read from the active document: if the file could
  // not be opened, another name is active, or none.
  return active && active->FileName == place.path;
}

void TCodeNavigation::JumpTo(const TNavigationPlace& from, const TNavigationPlace& to) {
  // Recording comes after showing, so a jump that failed leaves no entry in the history.
  if (Show(to)) history_.Record(from, to);
}

void TCodeNavigation::ShowHitRecorded(const TFindHit& hit) {
  const Tfeditor* before = files_->ActiveEditor();
  // Taken before the hit is shown, because showing it moves the caret. Without an active editor
  // there is no starting point and nothing is recorded.
  const std::optional<TNavigationPlace> from =
      before ? std::optional(CaretPlace(files_->ActiveEditor())) : std::nullopt;
  show_(hit);
  const TOpenFileInfo* active = files_->ActiveDocument();
  if (from && active && active->FileName == hit.path) {
    // The target is read back from the caret, so the history holds the place where the editor
    // really landed.
    history_.Record(*from, CaretPlace(active->Editor));
  }
}

void TCodeNavigation::GotoDefinition() {
  if (Tfeditor* editor = files_->ActiveEditor()) {
    GotoDefinitionAt(editor, editor->SynEditor()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
  }
}

// One location is jumped to, several are listed, and none gives a note. Listing records no jump;
// that happens when a hit is chosen and goes through ShowHitRecorded.
void TCodeNavigation::GotoDefinitionAt(Tfeditor* editor, long position) {
  if (!intelligence_->CanAsk(editor, QStringLiteral("definition"))) return;
  // The starting place and the name are copied before the request, since the caret may have moved
  // or the editor closed by the time the answer comes.
  const TNavigationPlace from = CaretPlace(editor);
  const QString name = editor->TextAtCaret();
  intelligence_->Client()->Definition(
      editor->FileName(), LspPositionAt(editor->SynEditor(), position), this,
      [this, from, name](const QList<TLspLocation>& locations) {
        if (locations.isEmpty()) {
          emit statusNote(QStringLiteral("No definition found"));
        } else if (locations.size() == 1) {
          JumpTo(from, PlaceOf(locations.front()));
        } else {
          ListLocations(QStringLiteral("Definitions of \"%1\"").arg(name), locations);
        }
      });
}

void TCodeNavigation::NavigateBack() {
  // The check comes before HistoryCaret, which may have to read the history's current entry. The
  // caret is handed over along with the test of which paths can still be reached.
  if (history_.CanGoBack()) StepTo(history_.Back(HistoryCaret(), Reachable()));
}

void TCodeNavigation::NavigateForward() {
  if (history_.CanGoForward()) StepTo(history_.Forward(HistoryCaret(), Reachable()));
}

TNavigationPlace TCodeNavigation::HistoryCaret() const {
  // With every document closed the caret is where the last step left it.
  Tfeditor* editor = files_->ActiveEditor();
  // The entry is read with at(), which needs a valid index; NavigateBack and NavigateForward check
  // that a step is possible before they call this.
  return editor ? CaretPlace(editor) : history_.Places().at(history_.CurrentIndex());
}

TNavigationHistory::TReachable TCodeNavigation::Reachable() const {
  // An open document counts even if its file is gone from the disk, since its editor can still be
  // shown.
  return [this](const QString& path) { return OpenDocument(path) || QFileInfo::exists(path); };
}

// Uses Show and not JumpTo: a step along the history must not be recorded as a new jump. The note
// on skipped files is sent even when no place was left to go to.
void TCodeNavigation::StepTo(const TNavigationHistory::TStep& step) {
  if (!step.skipped.isEmpty()) {
    emit statusNote(QStringLiteral("Skipped what no longer exists: ") +
                    step.skipped.join(QStringLiteral(", ")));
  }
  if (step.place) Show(*step.place);
}

TFindHits TCodeNavigation::HitsOf(const QList<TLspLocation>& locations) const {
  // Caches the lines of files that are not open, so a file with many locations is read once. An
  // unreadable file is cached too, as an empty list.
  QHash<QString, QStringList> fileLines;
  TFindHits hits;
  for (const TLspLocation& location : locations) {
    const TLspRange& range = location.range;
    QString text;
    const TOpenFileInfo* open = OpenDocument(location.path);
    if (open) {
      // LineText counts lines from 1, the cached list below from 0. For a line beyond the list,
      // value() gives an empty text instead of failing.
      text = open->Editor->LineText(range.start.line + 1);
    } else {
      auto lines = fileLines.find(location.path);
      if (lines == fileLines.end())
        lines = fileLines.insert(location.path, FileLines(location.path));
      text = lines->value(range.start.line);
    }
    // A hit covers one line, so a range that runs on is cut at the end of its first line.
    // Characters 4 to 10 on one line give length 6; a range from character 4 into the next line
    // gives 16 on a text of 20. With an empty text the difference would be negative, which is why
    // the length is held at 0 or more.
    const int end = range.end.line == range.start.line ? range.end.character : int(text.size());
    hits.append({location.path, range.start.line + 1, text, range.start.character,
                 std::max(0, end - range.start.character)});
  }
  return hits;
}

void TCodeNavigation::ListLocations(const QString& title, const QList<TLspLocation>& locations) {
  // The folder is asked for at each listing, so a change of workspace shows in the next list.
  results_->ShowHits(title, HitsOf(locations), workspaceFolder_());
  emit resultsShown();
}

void TCodeNavigation::FindReferences() {
  Tfeditor* editor = AskableEditor(QStringLiteral("references"));
  if (!editor) return;
  const QString name = editor->TextAtCaret();
  const TNavigationPlace caret = CaretPlace(editor);
  intelligence_->Client()->References(
      editor->FileName(), {caret.line - 1, caret.column - 1}, this,
      [this, name](const QList<TLspLocation>& locations) {
        if (locations.isEmpty()) {
          emit statusNote(QStringLiteral("No references found"));
          return;
        }
        ListLocations(QStringLiteral("References of \"%1\"").arg(name), locations);
      });
}

void TCodeNavigation::ShowDocumentSymbols() {
  Tfeditor* editor = AskableEditor(QStringLiteral("documentSymbol"));
  if (!editor) return;
  // The picker opens before the answer is there and is filled later. The guarded pointer lets an
  // answer be dropped if the picker has been destroyed in the meantime.
  OpenPicker(int(TSymbolPicker::TMode::Document));
  const QPointer<TSymbolPicker> picker = picker_;
  intelligence_->Client()->DocumentSymbols(editor->FileName(), picker_,
                                           [picker](const QList<TLspSymbol>& symbols) {
                                             if (picker) picker->SetSymbols(symbols);
                                           });
}

// Needs no active editor, since the question is about the workspace; the client and its support
// for the feature are enough.
void TCodeNavigation::ShowWorkspaceSymbols() {
  TLspClient* client = intelligence_->Client();
  if (!client || !client->Supports(QStringLiteral("workspaceSymbol"))) return;
  OpenPicker(int(TSymbolPicker::TMode::Workspace));
  TSymbolPicker* picker = picker_;
  // Each query supersedes the one before: the client cancels an unanswered request of the
  // same kind.
  connect(picker, &TSymbolPicker::queryChanged, this, [this, picker](const QString& query) {
    // The client is fetched anew for each query, because it may have gone or been replaced while
    // the picker stayed open.
    if (TLspClient* current = intelligence_->Client()) {
      current->WorkspaceSymbols(query, picker, [picker](const QList<TLspSymbol>& symbols) {
        picker->SetSymbols(symbols);
      });
    }
  });
}

// Keeps one picker at a time by closing the earlier one. The caret is saved on opening, so a
// chosen symbol is recorded as a jump from where the user was then; without an editor the symbol
// is shown but not recorded.
void TCodeNavigation::OpenPicker(int mode) {
  if (picker_) picker_->close();
  picker_ = new TSymbolPicker(TSymbolPicker::TMode(mode), workspaceFolder_(), window_);
  Tfeditor* editor = files_->ActiveEditor();
  const std::optional<TNavigationPlace> from =
      editor ? std::optional(CaretPlace(editor)) : std::nullopt;
  connect(picker_, &TSymbolPicker::chosen, this, [this, from](const TLspSymbol& symbol) {
    const TNavigationPlace to = PlaceOf(symbol.location);
    if (from) {
      JumpTo(*from, to);
    } else {
      Show(to);
    }
  });
  picker_->show();
  picker_->FilterLine()->setFocus();
}

void TCodeNavigation::FormatDocument() {
  Tfeditor* editor = AskableEditor(QStringLiteral("documentFormatting"));
  // Checked here as well as in UpdateActions, since the method can be called without its action.
  if (!editor || editor->IsReadOnly()) return;
  const QPointer<Tfeditor> target = editor;
  intelligence_->Client()->Formatting(
      editor->FileName(), editor->SynEditor()->tabWidth(),
      !editor->SynEditor()->indentationsUseTabs(), editor,
      [this, target](const QList<TLspTextEdit>& edits) { ApplyFormatting(target, edits); });
}

void TCodeNavigation::FormatSelection() {
  Tfeditor* editor = AskableEditor(QStringLiteral("documentRangeFormatting"));
  if (!editor || editor->IsReadOnly() || !editor->HasSelection()) return;
  QsciScintilla* control = editor->SynEditor();
  // Scintilla gives the start and end of a selection in text order, so the range runs forwards
  // even if the selection was made backwards.
  const TLspRange range{
      LspPositionAt(control, control->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART)),
      LspPositionAt(control, control->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND))};
  const QPointer<Tfeditor> target = editor;
  intelligence_->Client()->RangeFormatting(
      editor->FileName(), range, editor->SynEditor()->tabWidth(),
      !editor->SynEditor()->indentationsUseTabs(), editor,
      [this, target](const QList<TLspTextEdit>& edits) { ApplyFormatting(target, edits); });
}

void TCodeNavigation::ApplyFormatting(const QPointer<Tfeditor>& editor,
                                      const QList<TLspTextEdit>& edits) {
  // The editor may have been closed while the server worked; the guarded pointer is null then and
  // the edits are dropped.
  if (!editor) return;
  if (edits.isEmpty()) {
    emit statusNote(QStringLiteral("Nothing to format"));
  } else if (!ApplyTextEdits(editor, edits)) {
    emit statusNote(QStringLiteral("The language server's formatting could not be applied"));
  }
}
