// A background that drifts: each frame the offset grows by (xSpeed, ySpeed) texture widths per second and the raw
// image shows its texture from that offset, repeated at the texture's own pixel size (÷ textureScale).
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {
class RawImage;
}

namespace Tarkamon {

class BackgroundScroller : public engine::Component {
 public:
  float xSpeed = 0.1f;
  float ySpeed = 0.1f;
  float textureScale = 1;

  engine::Vec2 Offset() const { return offset; }

 protected:
  void Update() override;

 private:
  engine::Vec2 offset;
};

}  // namespace Tarkamon
