#include "ui/theme/fit_text.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/unicode/utf8.hpp"

namespace Tarkamon::theme {
namespace {

constexpr int kSizeStep = 2;
constexpr const char* kEllipsis = "\u2026";

float BoxWidth(const engine::Text& text) {
  auto* rect = text.Rect();
  return rect ? rect->Width() : 0;
}

}  // namespace

void FitText::Awake() {
  label = GetNode()->GetComponent<engine::Text>();
  if (label) {
    label->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
    if (full.empty()) full = label->GetText();
    maximumSize = label->fontSize;
  }
}

void FitText::SetText(std::string_view value) {
  full = std::string(value);
  Fit();
}

void FitText::LateUpdate() {
  if (!label) return;
  // A text written straight to the label (a counter counting up) is fitted too, before the frame is drawn.
  if (label->GetText() != written) {
    full = label->GetText();
    Fit();
  } else if (BoxWidth(*label) != fittedWidth) {
    Fit();
  }
}

void FitText::Fit() {
  if (!label) return;
  FitLabel();
  written = label->GetText();
}

void FitText::FitLabel() {
  const float width = BoxWidth(*label);
  fittedWidth = width;
  label->SetText(full);
  if (width <= 0 || full.empty()) return;
  for (int size = maximumSize; size >= minimumSize; size -= kSizeStep) {
    label->fontSize = size;
    if (label->PreferredWidth() <= width) return;
  }
  label->fontSize = minimumSize;
  // Still too wide at the smallest size: keep the longest start that fits with the ellipsis.
  std::u32string points = engine::utf8::Decode(full);
  size_t low = 0, high = points.size();
  while (low < high) {
    size_t mid = (low + high + 1) / 2;
    label->SetText(engine::utf8::Encode(std::u32string_view(points).substr(0, mid)) + kEllipsis);
    if (label->PreferredWidth() <= width)
      low = mid;
    else
      high = mid - 1;
  }
  label->SetText(engine::utf8::Encode(std::u32string_view(points).substr(0, low)) + kEllipsis);
}

}  // namespace Tarkamon::theme
