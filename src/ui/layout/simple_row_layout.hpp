// A fixed-column grid that grows in height: active children are placed from the top-left corner, itemsPerRow to a
// row, each at its own size (a LayoutElement's preferred width or height above 0 replaces it), and with
// autoResizeHeight the component's own height fits the rows. It lays out when enabled and whenever its size or its
// children (which, active or not, their sizes) change.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Tarkamon {

class SimpleRowLayout : public engine::Component {
 public:
  int itemsPerRow = 2;
  engine::Vec2 spacing{10, 10};
  engine::Vec2 padding{10, 10};
  bool autoResizeHeight = true;

  void Rebuild();

 protected:
  void OnEnable() override { Rebuild(); }
  void LateUpdate() override;

 private:
  std::uint64_t signature = 0;
};

}  // namespace Tarkamon
