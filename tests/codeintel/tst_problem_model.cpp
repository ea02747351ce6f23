/*
 * Tests the table model that shows a TProblemSet as rows. Tests change only the set and then read
 * the model, which must follow through the set's signals. QAbstractItemModelTester watches along
 * and fails the test when the announced row changes do not fit the rows. The last test needs
 * neither: it checks the text built for several problems at one place.
 */
#include <QAbstractItemModelTester>
#include <QtTest>

#include "codeintel/problem_model.h"
#include "codeintel/problem_set.h"
#include "codeintel/problem_texts.h"
#include "support/problem_records.h"

namespace {

// Makes the range one column wide; the rows show only its start.
TProblem At(int line, int column, TProblem::TSeverity severity, const QString& message) {
  return ProblemAt(line, column, line, column + 1, severity, message);
}

// Each row as the pane shows it, its cells joined by " | ".
QStringList Rows(const QAbstractItemModel& model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
      // Reads the display text alone, so what a tooltip adds is compared separately.
      cells << model.index(row, column).data().toString();
    }
    rows << cells.join(QLatin1String(" | "));
  }
  return rows;
}

constexpr auto kError = TProblem::TSeverity::Error;
constexpr auto kWarning = TProblem::TSeverity::Warning;
constexpr auto kInformation = TProblem::TSeverity::Information;
constexpr auto kHint = TProblem::TSeverity::Hint;

}  // namespace

// The rows of the Problems pane over the problem set.
class TestProblemModel : public QObject {
  Q_OBJECT

 private slots:
  // The model is made over an empty set, so every SetProblems arrives as a change of rows, and
  // files come in an order other than the sorted one.
  void rowsAreSortedByFileLineAndColumn() {
    TProblemSet set;
    TProblemModel model(&set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    set.SetProblems("/p/b.php", "php -l", {At(4, 1, kError, "b4")});
    set.SetProblems("/p/a.php", "intelephense",
                    {At(9, 2, kWarning, "a9"), At(3, 7, kInformation, "a3:7"),
                     At(3, 2, kHint, "a3:2\n  more")});
    set.SetProblems("/p/c.php", "php -l", {At(1, 1, kError, "c1")});
    // A second source for a file already shown: 3:5 has to go between the server's 3:2 and 3:7.
    set.SetProblems("/p/a.php", "php -l", {At(3, 5, kError, "lint a3:5")});
    // Severity plays no part in the order, as the hint at 3:2 comes first. Its line break and
    // indentation become one blank in the cell, while the tooltip keeps them.
    QCOMPARE(Rows(model), (QStringList{
                              "Hint | a3:2 more | a.php | 3:2 | intelephense",
                              "Error | lint a3:5 | a.php | 3:5 | php -l",
                              "Information | a3:7 | a.php | 3:7 | intelephense",
                              "Warning | a9 | a.php | 9:2 | intelephense",
                              "Error | b4 | b.php | 4:1 | php -l",
                              "Error | c1 | c.php | 1:1 | php -l",
                          }));
    QCOMPARE(model.headerData(TProblemModel::Place, Qt::Horizontal).toString(), QString("Line"));
    QCOMPARE(model.index(0, TProblemModel::File).data(Qt::ToolTipRole).toString(),
             QString("/p/a.php"));
    QCOMPARE(model.index(0, TProblemModel::Message).data(Qt::ToolTipRole).toString(),
             QString("a3:2\n  more"));
    // Rows count from 0, so row 4 is the problem of b.php, after the four of a.php.
    QCOMPARE(model.ProblemAt(4).path, QString("/p/b.php"));
  }

  // Persistent indexes move along with their rows but become invalid on a model reset. They show
  // that a change in one file inserts and removes only that file's rows.
  void aChangedFileLeavesTheRowsOfOthers() {
    TProblemSet set;
    set.SetProblems("/p/a.php", "php -l", {At(1, 1, kError, "a")});
    set.SetProblems("/p/b.php", "php -l", {At(1, 1, kError, "b1"), At(2, 1, kError, "b2")});
    set.SetProblems("/p/c.php", "php -l", {At(1, 1, kError, "c")});
    TProblemModel model(&set);  // made over problems there already
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The rows are a, b1, b2, c, so c starts at 3. It goes to 2 when b.php shrinks to one problem,
    // to 1 when that is cleared, and back to 2 when bb.php is inserted before it.
    const QPersistentModelIndex c = model.index(3, 0);
    const QPersistentModelIndex a = model.index(0, 0);
    set.SetProblems("/p/b.php", "php -l", {At(5, 1, kWarning, "b5")});
    QCOMPARE(c.row(), 2);
    QCOMPARE(a.row(), 0);
    set.ClearFile("/p/b.php");
    QCOMPARE(c.row(), 1);
    set.SetProblems("/p/bb.php", "php -l", {At(1, 1, kError, "bb")});
    QCOMPARE(Rows(model),
             (QStringList{"Error | a | a.php | 1:1 | php -l", "Error | bb | bb.php | 1:1 | php -l",
                          "Error | c | c.php | 1:1 | php -l"}));
    QCOMPARE(c.row(), 2);
    set.ClearFile("/p/a.php");
    set.ClearFile("/p/bb.php");
    set.ClearFile("/p/c.php");
    // Taking away the last files must leave an empty model, not a stale row.
    QCOMPARE(model.rowCount(), 0);
  }

  void toolTipOfProblemsAtOnePlace() {
    // Sources are set by hand because no set is involved that would fill them in.
    TProblem lint = At(2, 1, kError, "syntax error, unexpected token \";\"");
    lint.source = "php -l";
    TProblem server = At(2, 1, kWarning, "Undefined variable '$é'.");
    server.source = "intelephense";
    // One line for each problem in the order given: severity, message, then the source in
    // brackets.
    QCOMPARE(ProblemsToolTip({lint, server}),
             QString("Error: syntax error, unexpected token \";\" (php -l)\n"
                     "Warning: Undefined variable '$é'. (intelephense)"));
  }
};

// A model needs no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestProblemModel)
#include "tst_problem_model.moc"
