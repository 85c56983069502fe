#include "ui/effects/number_counter.hpp"

#include <memory>
#include <string>

#include "engine/tween/tween.hpp"
#include "engine/ui/text.hpp"

namespace Tarkamon {

void NumberCounter::Add(engine::Text* text, int currentamount, int targetScore) {
  if (!text || currentamount == targetScore) return;
  engine::tween::Kill(text);
  auto value = std::make_shared<int>(currentamount);
  engine::tween::ToTarget(
      text, [value] { return *value; },
      [value, text](int v) {
        *value = v;
        text->SetText(std::to_string(v));
      },
      targetScore, duration);
}

}  // namespace Tarkamon
