// What a layout depends on, folded into one number: its own size, its children (which ones, in which order, active
// or not, their sizes, and the texts of labels among them). Layouts compare it from frame to frame and lay out again
// when it changed; the engine has no "children changed" notice of its own.
#pragma once

#include <cstdint>

namespace engine {
class Node;
}

namespace Tarkamon::layout {

struct SignatureParts {
  bool activeStates = true;  // false: activity of children does not count (a watcher of its own looks at it)
  bool childSizes = true;
  bool texts = true;
};

std::uint64_t Signature(const engine::Node& node, SignatureParts parts = {});

}  // namespace Tarkamon::layout
