/*
 * Sorts the many completion kinds of the language server into the few groups that have an image,
 * so that related kinds such as a method and a constructor look alike.
 */
#include "codeintel/completion_kinds.h"

TCompletionGroup CompletionGroupOf(TLspCompletionKind kind) {
  using K = TLspCompletionKind;
  switch (kind) {
    case K::Class:
    case K::Interface:
    case K::Enum:
    case K::Struct:
    case K::Module:
      return TCompletionGroup::Class;
    case K::Method:
    case K::Function:
    case K::Constructor:
      return TCompletionGroup::Function;
    case K::Property:
    case K::Field:
      return TCompletionGroup::Property;
    case K::Variable:
    case K::TypeParameter:
      return TCompletionGroup::Variable;
    case K::Constant:
    case K::EnumMember:
    case K::Value:
      return TCompletionGroup::Constant;
    case K::Keyword:
    case K::Snippet:
      return TCompletionGroup::Keyword;
    // Kinds without a case above fall through to Other, so an unfamiliar one still gets an image.
    default:
      break;
  }
  return TCompletionGroup::Other;
}
