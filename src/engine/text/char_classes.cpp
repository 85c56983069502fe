#include "engine/text/char_classes.hpp"

#include <fribidi.h>

namespace engine::text {

bool IsBreakSpace(char32_t cp) {
  switch (cp) {
    case 0x0020:
    case 0x1680:
    case 0x200B:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A && cp != 0x2007;
  }
}

bool FollowsPreviousFace(char32_t cp) {
  const FriBidiCharType type = fribidi_get_bidi_type(cp);
  if (type == FRIBIDI_TYPE_NSM || type == FRIBIDI_TYPE_BN) return true;
  if (FRIBIDI_IS_EXPLICIT_OR_ISOLATE_OR_BN_OR_NSM(type)) return true;
  // LRM, RLM and ALM are strong for bidi but invisible.
  return cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

bool IsCombiningMark(char32_t cp) { return fribidi_get_bidi_type(cp) == FRIBIDI_TYPE_NSM; }

std::optional<bool> FirstStrongIsRightToLeft(std::span<const char32_t> text) {
  int isolates = 0;
  for (char32_t cp : text) {
    const FriBidiCharType type = fribidi_get_bidi_type(cp);
    // Rule P2: characters between an isolate initiator and its matching PDI do not count.
    if (FRIBIDI_IS_ISOLATE(type) && type != FRIBIDI_TYPE_PDI) {
      ++isolates;
      continue;
    }
    if (type == FRIBIDI_TYPE_PDI) {
      if (isolates > 0) --isolates;
      continue;
    }
    if (isolates > 0) continue;
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return std::nullopt;
}

}  // namespace engine::text
