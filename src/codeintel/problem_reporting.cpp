/*
 * Connects the editors, the php check and the problem set. A save starts the check, Linted puts
 * its answer into the set, and the set's change signal then brings the tab text up to date, as it
 * does the marks and the list. Attach serves editors already open and those created later alike;
 * names_ remembers the file of each, so that its problems can be removed after a rename or when
 * the editor is gone.
 */
#include "codeintel/problem_reporting.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "codeintel/php_lint.h"
#include "codeintel/php_lint_output.h"
#include "codeintel/problem_marks.h"
#include "codeintel/problem_model.h"
#include "codeintel/problem_set.h"
#include "codeintel/problems_view.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/file_syntax.h"
#include "settings/app_settings.h"

TProblemReporting::TProblemReporting(TFileManager* files, TProblemSet* problems, QTabWidget* pcinfo,
                                     std::function<bool()> textHoverTaken, QObject* parent)
    : QObject(parent),
      files_(files),
      problems_(problems),
      pcinfo_(pcinfo),
      textHoverTaken_(std::move(textHoverTaken)),
      lint_(new TPhpLint(this)),
      model_(new TProblemModel(problems, this)) {
  // Made without a parent: addTab puts it into the tab widget, which owns it from then on.
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("tsproblems"));
  auto* layout = new QVBoxLayout(page_);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new TProblemsView(model_, page_);
  layout->addWidget(view_);
  pcinfo_->addTab(page_, QString());
  // The tab was added without a text, and UpdateTabText finds it through page_, so this has to
  // follow addTab.
  UpdateTabText();

  for (const TOpenFileInfo& document : files_->Documents()) Attach(document.Editor);
  connect(files_, &TFileManager::editorCreated, this, &TProblemReporting::Attach);
  connect(files_, &TFileManager::documentSaved, this,
          [this](Tfeditor*, const QString& path) { DocumentSaved(path); });
  connect(lint_, &TPhpLint::linted, this, &TProblemReporting::Linted);
  connect(lint_, &TPhpLint::message, this, &TProblemReporting::message);
  connect(problems_, &TProblemSet::problemsChanged, this, &TProblemReporting::UpdateTabText);
  connect(view_, &TProblemsView::problemActivated, this, &TProblemReporting::problemActivated);
}

void TProblemReporting::Attach(Tfeditor* editor) {
  // No pointer is kept: the marks make themselves a child of the editor's control and are deleted
  // with it.
  new TProblemMarks(editor, problems_, textHoverTaken_);
  names_.insert(editor, editor->FileName());
  connect(editor, &Tfeditor::fileNameChanged, this, [this, editor](const QString& oldName) {
    names_.insert(editor, editor->FileName());
    // A document that gets its first name has an empty old one, and a signal with the name
    // unchanged must not wipe problems that still apply.
    if (!oldName.isEmpty() && oldName != editor->FileName()) problems_->ClearFile(oldName);
  });
  connect(editor, &QObject::destroyed, this, [this](QObject* gone) {
    // When destroyed() arrives the Tfeditor part no longer exists, so FileName() cannot be asked;
    // the pointer serves only as the key to the name kept in names_.
    const QString name = names_.take(gone);
    if (!name.isEmpty()) problems_->ClearFile(name);
  });
}

void TProblemReporting::DocumentSaved(const QString& path) {
  if (FileSyntaxOf(path) != TFileSyntax::Mixed) return;
  lint_->Lint(path, appSettings.phpCli, appSettings.phpIni);
}

void TProblemReporting::Linted(const QString& path, const QList<TProblem>& problems) {
  // A document closed while php was at work has no marks to show them.
  if (IsOpen(path)) problems_->SetProblems(path, QLatin1String(kPhpLintSource), problems);
}

bool TProblemReporting::IsOpen(const QString& path) const {
  const QList<TOpenFileInfo>& documents = files_->Documents();
  return std::any_of(documents.begin(), documents.end(),
                     [&path](const TOpenFileInfo& document) { return document.FileName == path; });
}

void TProblemReporting::UpdateTabText() {
  const int count = problems_->Count();
  const int index = pcinfo_->indexOf(page_);
  // indexOf gives -1 when the page is not among the tabs, and then there is no text to set.
  if (index < 0) return;
  pcinfo_->setTabText(
      index, count == 0 ? QStringLiteral("Problems") : QStringLiteral("Problems (%1)").arg(count));
}
