/*
 * Turns a breakpoint into editable fields and back, with a check in between. FieldsOf fills the
 * fields, CheckBreakpointFields looks at the name and then at the hit count and returns at the
 * first problem, and BreakpointOf builds a breakpoint from fields that passed. A hit condition's
 * operator and count appear in the fields as a THitMode and a text; HitModeOf and HitConditionOf
 * translate between the two forms.
 */
#include "debugger/breakpoint_form.h"

#include <QRegularExpression>

#include "debugger/breakpoint_texts.h"

namespace {

constexpr int kMaxHitValue = 1000000000;

// A PHP identifier: a letter, an underscore or any character past ASCII, then digits too.
const QString kIdentifier =
    QStringLiteral("[A-Za-z_\\x{80}-\\x{10FFFF}][A-Za-z0-9_\\x{80}-\\x{10FFFF}]*");

QString QualifiedName() { return QStringLiteral("\\\\?%1(\\\\%1)*").arg(kIdentifier); }

// The optional tail takes one method name: strlen and App\Foo::bar match, Foo:: and ::bar do not.
bool IsFunctionName(const QString& name) {
  static const QRegularExpression function(
      QStringLiteral("^%1(::%2)?$").arg(QualifiedName(), kIdentifier));
  return function.match(name).hasMatch();
}

// A count of zero or less means no hit condition, whatever the operator; an operator other than ==
// and % reads as AtLeast.
THitMode HitModeOf(const TBreakPoint& breakpoint) {
  if (breakpoint.HitValue <= 0) return THitMode::Always;
  if (breakpoint.HitCondition == QLatin1String("==")) return THitMode::Exactly;
  if (breakpoint.HitCondition == QLatin1String("%")) return THitMode::Every;
  return THitMode::AtLeast;
}

QString HitConditionOf(THitMode mode) {
  switch (mode) {
    case THitMode::Exactly:
      return QStringLiteral("==");
    case THitMode::Every:
      return QStringLiteral("%");
    case THitMode::Always:
    case THitMode::AtLeast:
      break;
  }
  // Always shares this operator; BreakpointOf pairs it with a count of 0, which HitModeOf reads
  // back as Always.
  return QStringLiteral(">=");
}

QString NameProblem(const TBreakpointFields& fields) {
  const QString name = fields.name.trimmed();
  switch (fields.kind) {
    case TBreakpointKind::Line:
      return {};
    case TBreakpointKind::Call:
    case TBreakpointKind::Return:
      if (name.isEmpty()) return QStringLiteral("Please enter the name of a function or method.");
      if (IsFunctionName(name)) return {};
      return QStringLiteral(
                 "\"%1\" is not the name of a function or method (for example strlen, "
                 "App\\Foo::bar).")
          .arg(name);
    case TBreakpointKind::Exception:
      if (name.isEmpty()) {
        return QStringLiteral("Please enter the name of an exception class or of a PHP error.");
      }
      if (IsClassName(name) || IsPhpErrorName(name)) return {};
      return QStringLiteral(
                 "\"%1\" is neither the name of a class nor one of the PHP errors "
                 "(Fatal error, Warning, Notice, Deprecated, *).")
          .arg(name);
  }
  return {};
}

}  // namespace

bool IsClassName(const QString& name) {
  static const QRegularExpression className(QStringLiteral("^%1$").arg(QualifiedName()));
  return className.match(name).hasMatch();
}

TBreakpointFields FieldsOf(const TBreakPoint& breakpoint) {
  TBreakpointFields fields;
  fields.kind = breakpoint.Kind;
  fields.name = breakpoint.Name;
  fields.enabled = breakpoint.Enabled;
  fields.condition = breakpoint.Condition;
  fields.hitMode = HitModeOf(breakpoint);
  if (fields.hitMode != THitMode::Always) fields.hitValue = QString::number(breakpoint.HitValue);
  fields.logMessage = breakpoint.LogMessage;
  return fields;
}

std::optional<TBreakpointFieldProblem> CheckBreakpointFields(const TBreakpointFields& fields) {
  if (const QString problem = NameProblem(fields); !problem.isEmpty()) {
    return TBreakpointFieldProblem{TBreakpointField::Name, problem};
  }
  if (fields.hitMode != THitMode::Always) {
    bool number = false;
    const int value = fields.hitValue.trimmed().toInt(&number);
    // toInt clears the flag for empty text, for 2.5 and for 3000000000, which does not fit an int;
    // the range then rejects 0 and 1000000001.
    if (!number || value < 1 || value > kMaxHitValue) {
      return TBreakpointFieldProblem{
          TBreakpointField::HitValue,
          QStringLiteral("The hit count must be a whole number from 1 to 1,000,000,000.")};
    }
  }
  return std::nullopt;
}

TBreakPoint BreakpointOf(const TBreakpointFields& fields, TBreakPoint place) {
  place.Kind = fields.kind;
  if (fields.kind != TBreakpointKind::Line) {
    place.Name = fields.name.trimmed();
    // The trim comes first, so a backslash typed after a blank is found and removed too.
    if (place.Name.startsWith(QLatin1Char('\\'))) place.Name.remove(0, 1);
  }
  place.Enabled = fields.enabled;
  place.Condition = fields.kind == TBreakpointKind::Line ? fields.condition.trimmed() : QString();
  // Relies on the check having passed: unreadable text would give 0 here, which means Always.
  place.HitValue = fields.hitMode == THitMode::Always ? 0 : fields.hitValue.trimmed().toInt();
  place.HitCondition = HitConditionOf(fields.hitMode);
  place.LogMessage = fields.logMessage.trimmed();
  return place;
}
