#include "ui/effects/number_counter.hpp"

#include <memory>
#include <string>

#include "engine/tween/tween.hpp"
#include "engine/ui/text.hpp"

namespace Tarkamon {

void NumberCounter::Add(engine::Text* text, int currentamount, int targetScore) {
  Add(text, currentamount, targetScore, [](int v) { return std::to_string(v); });
}

void NumberCounter::Add(engine::Text* text, int currentamount, int targetScore,
                        std::function<std::string(int)> format) {
  if (!text || currentamount == targetScore) return;
  engine::tween::Kill(text);
  auto value = std::make_shared<int>(currentamount);
  engine::tween::ToTarget(
      text, [value] { return *value; },
      [value, text, format = std::move(format)](int v) {
        *value = v;
        text->SetText(format ? format(v) : std::to_string(v));
      },
      targetScore, duration);
}

}  // namespace Tarkamon
