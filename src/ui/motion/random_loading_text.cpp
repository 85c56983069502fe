#include "ui/motion/random_loading_text.hpp"

#include <random>

#include "engine/core/node.hpp"
#include "engine/ui/text.hpp"

namespace Tarkamon {

void RandomLoadingText::Start() {
  if (!text) text = GetComponent<engine::Text>();
  if (!text || messages.empty()) return;
  static std::mt19937 random{std::random_device{}()};
  text->SetText(messages[std::uniform_int_distribution<size_t>(0, messages.size() - 1)(random)]);
}

}  // namespace Tarkamon
