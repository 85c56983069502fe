#include "ui/layout/key_scroll.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_factory.hpp"

namespace Tarkamon::layout {
namespace {
constexpr float kKeyStep = 160;  // reference units per arrow key
}

void ScrollByKeys(engine::ScrollRect& scroll) {
  if (!scroll.content) return;
  using engine::Input;
  using engine::Key;
  const float viewHeight = engine::ui::RectOf(scroll.GetNode())->Height();
  float step = 0;
  if (Input::GetKeyDown(Key::Down)) step = kKeyStep;
  if (Input::GetKeyDown(Key::Up)) step = -kKeyStep;
  if (Input::GetKeyDown(Key::PageDown)) step = std::max(kKeyStep, viewHeight * 0.9f);
  if (Input::GetKeyDown(Key::PageUp)) step = -std::max(kKeyStep, viewHeight * 0.9f);
  if (Input::GetKeyDown(Key::Home)) scroll.SetVerticalNormalizedPosition(1);
  if (Input::GetKeyDown(Key::End)) scroll.SetVerticalNormalizedPosition(0);
  if (step == 0) return;
  const float range = scroll.content->SizeDelta().y - viewHeight;
  if (range <= 0) return;
  // Normalised 1 is the top, as the scroll view counts.
  scroll.SetVerticalNormalizedPosition(std::clamp(scroll.VerticalNormalizedPosition() - step / range, 0.f, 1.f));
}

}  // namespace Tarkamon::layout
