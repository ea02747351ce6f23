#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "codeintel/problem.h"

class QTabWidget;
class QWidget;
class TFileManager;
class TPhpLint;
class TProblemModel;
class TProblemSet;
class TProblemsView;
class Tfeditor;

// The problems part of the main window: php -l checks every PHP document (a file of mixed
// syntax, FileSyntaxOf) when it is saved, and what it says replaces what php -l said of that
// file before, in the window's TProblemSet; the page "Problems" of the message pane lists every
// problem of the set, its tab naming how many ("Problems (3)"); every editor marks the problems
// of its document (TProblemMarks). A document that closes, or takes another name, takes its
// problems with it (from every source): a problem of a file no editor shows could not be marked
// or moved with the text, and php -l tells again at the next save. UI thread only.
class TProblemReporting final : public QObject {
  Q_OBJECT

 public:
  // None of `files`, `problems`, `pcinfo` is owned; all must outlive this object. The page is
  // added to `pcinfo` as the last one. `textHoverTaken` tells the marks when the debugger's
  // value hints own the mouse over the text (see TProblemMarks).
  TProblemReporting(TFileManager* files, TProblemSet* problems, QTabWidget* pcinfo,
                    std::function<bool()> textHoverTaken, QObject* parent);

  // The page "Problems" ("tsproblems") and its list.
  QWidget* Page() const { return page_; }
  TProblemsView* View() const { return view_; }
  TPhpLint* Lint() const { return lint_; }

 signals:
  // The user asked to see where `problem` is.
  void problemActivated(const TProblem& problem);
  // A line for the Messages pane.
  void message(const QString& line);

 private:
  void Attach(Tfeditor* editor);
  void DocumentSaved(const QString& path);
  void Linted(const QString& path, const QList<TProblem>& problems);
  bool IsOpen(const QString& path) const;
  void UpdateTabText();

  TFileManager* files_;
  TProblemSet* problems_;
  QTabWidget* pcinfo_;
  std::function<bool()> textHoverTaken_;
  TPhpLint* lint_;
  TProblemModel* model_;
  QWidget* page_;
  TProblemsView* view_;
  // The file name each editor had last, to take its problems away when it goes.
  QHash<const QObject*, QString> names_;
};
