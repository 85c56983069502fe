#include "ui/motion/background_scroller.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/raw_image.hpp"

namespace Tarkamon {

void BackgroundScroller::Update() {
  auto* image = GetComponent<engine::RawImage>();
  if (!image || !image->texture || image->texture->Width() <= 0 || image->texture->Height() <= 0) return;
  const float dt = engine::Time::DeltaTime();
  // Whole repeats change nothing on screen; dropping them keeps the offset small and exact.
  offset = {std::fmod(offset.x + xSpeed * dt, 1.f), std::fmod(offset.y + ySpeed * dt, 1.f)};
  const engine::Vec2 size = image->Rect() ? image->Rect()->Size() : engine::Vec2{};
  const float k = textureScale != 0 ? textureScale : 1;
  image->uvRect = {offset.x, offset.y, size.x / image->texture->Width() / k, size.y / image->texture->Height() / k};
}

}  // namespace Tarkamon
