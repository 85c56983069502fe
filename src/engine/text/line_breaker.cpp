#include "engine/text/line_breaker.hpp"

#include <algorithm>

#include "engine/text/char_classes.hpp"

namespace engine::text {

std::vector<LineRange> BreakLines(std::span<const char32_t> text, std::span<const float> advances, float maxWidth) {
  const size_t n = std::min(advances.size(), text.size());
  const auto breakSpace = [&](size_t i) { return IsBreakSpace(text[i]); };
  std::vector<double> prefix(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + advances[i];
  // Rounding of summed advances must not push a word that fits exactly onto the next line.
  const double limit = static_cast<double>(maxWidth) + 1e-3;

  std::vector<LineRange> lines;
  size_t lineBegin = 0;
  size_t lastWordEnd = 0;
  bool lineHasWord = false;
  size_t pos = 0;
  while (true) {
    size_t wordBegin = pos;
    while (wordBegin < n && breakSpace(wordBegin)) ++wordBegin;
    if (wordBegin == n) break;
    size_t wordEnd = wordBegin;
    while (wordEnd < n && !breakSpace(wordEnd)) ++wordEnd;
    if (lineHasWord && prefix[wordEnd] - prefix[lineBegin] > limit) {
      lines.push_back({lineBegin, lastWordEnd});
      lineBegin = wordBegin;
    }
    lineHasWord = true;
    lastWordEnd = wordEnd;
    pos = wordEnd;
  }
  lines.push_back({lineBegin, n});
  return lines;
}

}  // namespace engine::text
