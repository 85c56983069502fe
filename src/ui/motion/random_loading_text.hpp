// A loading tip: at start it shows one of its messages, chosen uniformly at random, when there are any.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class Text;
}

namespace Tarkamon {

class RandomLoadingText : public engine::Component {
 public:
  std::vector<std::string> messages;
  engine::Text* text = nullptr;  // the label on the same object when unset

 protected:
  void Start() override;
};

}  // namespace Tarkamon
