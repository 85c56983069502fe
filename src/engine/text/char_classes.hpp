// Character classes the layout needs: where a line may break, which characters take the face of the character
// before them, and the direction of a paragraph from its first strong character (FriBidi's tables).
#pragma once

#include <optional>
#include <span>

namespace engine::text {

// Spaces at which a line may break; the space is dropped at the break. No-break spaces (U+00A0, U+202F, U+2007)
// and the zero-width non-joiner are not among them.
bool IsBreakSpace(char32_t cp);

// Combining marks, joiners and invisible formatting characters: drawn (or hidden) with their base's face, so a
// mark never splits a run and a joiner never forces a fallback.
bool FollowsPreviousFace(char32_t cp);
// Non-spacing combining marks (Arabic harakat among them): visible, so only kept with a base face that has them.
bool IsCombiningMark(char32_t cp);

// True for right-to-left, false for left-to-right, nothing when the text has no strong character.
std::optional<bool> FirstStrongIsRightToLeft(std::span<const char32_t> text);

}  // namespace engine::text
