// Counts a number shown in a label from its old value to its new one over `duration` (the tweening engine's default
// easing), writing the whole value in plain digits at every step. A persistent single instance.
#pragma once

#include <functional>
#include <string>

#include "engine/core/single_instance.hpp"

namespace engine {
class Text;
}

namespace Tarkamon {

class NumberCounter : public engine::PersistentSingleton<NumberCounter> {
 public:
  float duration = 1;

  // Nothing when the values are equal; otherwise the label's running counts stop and a new one starts.
  void Add(engine::Text* text, int currentamount, int targetScore);
  // The same, writing each value through `format` (the match bar shows Persian digits).
  void Add(engine::Text* text, int currentamount, int targetScore, std::function<std::string(int)> format);
};

}  // namespace Tarkamon
