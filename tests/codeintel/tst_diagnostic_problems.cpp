/*
 * Checks two conversions of language server data as plain function calls, with no server or
 * window. ProblemsOfDiagnostics turns a file's diagnostics into lists of problems keyed by source,
 * and CompletionGroupOf turns a completion kind into an icon group. Two of the tests are
 * table-driven: Qt Test runs the slot with the _data suffix first, then its namesake once per row.
 * The namesake fetches values by column name, so names and types must agree in both slots.
 */
#include <QTest>

#include "codeintel/completion_kinds.h"
#include "codeintel/diagnostic_problems.h"

Q_DECLARE_METATYPE(TLspCompletionKind)
Q_DECLARE_METATYPE(TCompletionGroup)
Q_DECLARE_METATYPE(TLspSeverity)
Q_DECLARE_METATYPE(TProblem::TSeverity)

// What the language server says, as the editors show it: diagnostics as problems, completion
// kinds as the icon groups of the completion list.
class TestDiagnosticProblems : public QObject {
  Q_OBJECT

 private slots:
  void diagnosticBecomesAProblemFromOne_data();
  void diagnosticBecomesAProblemFromOne();
  void problemsGoUnderTheirSource();
  void kindShowsInItsGroup_data();
  void kindShowsInItsGroup();
};

void TestDiagnosticProblems::diagnosticBecomesAProblemFromOne_data() {
  QTest::addColumn<TLspSeverity>("severity");
  QTest::addColumn<TProblem::TSeverity>("expected");
  QTest::newRow("error") << TLspSeverity::Error << TProblem::TSeverity::Error;
  QTest::newRow("warning") << TLspSeverity::Warning << TProblem::TSeverity::Warning;
  QTest::newRow("information") << TLspSeverity::Information << TProblem::TSeverity::Information;
  QTest::newRow("hint") << TLspSeverity::Hint << TProblem::TSeverity::Hint;
}

void TestDiagnosticProblems::diagnosticBecomesAProblemFromOne() {
  QFETCH(TLspSeverity, severity);
  QFETCH(TProblem::TSeverity, expected);
  // The range counts lines and characters from 0, while a problem counts both from 1: {2, 0} to
  // {3, 7} must come out as 3:1 to 4:8. Start and end differ in line and column, so a swapped pair
  // fails.
  const TLspDiagnostic diagnostic{{{2, 0}, {3, 7}},
                                  severity,
                                  QStringLiteral("Undefined"),
                                  QStringLiteral("intelephense"),
                                  QStringLiteral("P1010")};
  const auto problems = ProblemsOfDiagnostics(QStringLiteral("/p/a.php"), {diagnostic}, {});
  QCOMPARE(problems.size(), 1);
  // A missing key or index makes value() return a default problem, so a wrong source fails a
  // comparison below instead of reading out of bounds.
  const TProblem& problem = problems.value(QStringLiteral("intelephense")).value(0);
  QCOMPARE(problem.path, QStringLiteral("/p/a.php"));
  QCOMPARE(problem.line, 3);
  QCOMPARE(problem.column, 1);
  QCOMPARE(problem.endLine, 4);
  QCOMPARE(problem.endColumn, 8);
  QCOMPARE(problem.severity, expected);
  QCOMPARE(problem.message, QStringLiteral("Undefined"));
  QCOMPARE(problem.source, QStringLiteral("intelephense"));
}

void TestDiagnosticProblems::problemsGoUnderTheirSource() {
  TLspDiagnostic own;
  own.source = QStringLiteral("phpstan");
  // With no source set, it falls under the name passed as the third argument. It is passed twice
  // below to show that equal diagnostics are both kept.
  const TLspDiagnostic unnamed;
  const auto problems =
      ProblemsOfDiagnostics(QStringLiteral("/a.php"), {own, unnamed, unnamed}, "server");
  QCOMPARE(problems.value(QStringLiteral("phpstan")).size(), 1);
  QCOMPARE(problems.value(QStringLiteral("server")).size(), 2);
  // The fallback name must be in the problem itself too, not just in the key.
  QCOMPARE(problems.value(QStringLiteral("server")).value(1).source, QStringLiteral("server"));
  QVERIFY(ProblemsOfDiagnostics(QStringLiteral("/a.php"), {}, "server").isEmpty());
}

void TestDiagnosticProblems::kindShowsInItsGroup_data() {
  QTest::addColumn<TLspCompletionKind>("kind");
  QTest::addColumn<TCompletionGroup>("group");
  using K = TLspCompletionKind;
  using G = TCompletionGroup;
  // Several kinds may share one group: Class, Interface, Enum and Module all expect G::Class.
  const std::pair<K, G> table[] = {
      {K::Class, G::Class},         {K::Interface, G::Class},
      {K::Enum, G::Class},          {K::Method, G::Function},
      {K::Function, G::Function},   {K::Constructor, G::Function},
      {K::Property, G::Property},   {K::Field, G::Property},
      {K::Variable, G::Variable},   {K::Constant, G::Constant},
      {K::EnumMember, G::Constant}, {K::Keyword, G::Keyword},
      {K::Snippet, G::Keyword},     {K::Text, G::Other},
      {K::File, G::Other},          {K::TypeParameter, G::Variable},
      {K::Module, G::Class},        {K::Value, G::Constant},
  };
  for (const auto& [kind, group] : table) {
    // The kind's number keeps the row names distinct and tells which kind failed.
    QTest::addRow("kind %d", int(kind)) << kind << group;
  }
}

void TestDiagnosticProblems::kindShowsInItsGroup() {
  QFETCH(TLspCompletionKind, kind);
  QFETCH(TCompletionGroup, group);
  QCOMPARE(CompletionGroupOf(kind), group);
}

QTEST_GUILESS_MAIN(TestDiagnosticProblems)
#include "tst_diagnostic_problems.moc"
