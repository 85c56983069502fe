// Greedy line breaking of one paragraph at break spaces, from the advance of each character (logical order).
// Words are never split: a word wider than the limit stands alone on its line and overflows it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace engine::text {

struct LineRange {
  size_t Begin = 0, End = 0;  // [Begin, End) in character indices; the spaces at a break belong to no line
};

// text[i] is the paragraph's character i, advances[i] its width; lines break at IsBreakSpace characters. The first
// line keeps the paragraph's leading spaces and the last its trailing ones. A paragraph without words is one line.
std::vector<LineRange> BreakLines(std::span<const char32_t> text, std::span<const float> advances, float maxWidth);

}  // namespace engine::text
