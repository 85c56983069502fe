#include "engine/render/camera.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"

namespace engine {

Vec2 ReferenceSize() {
  if (auto* context = RenderContext::Current())
    return {static_cast<float>(context->ReferenceWidth()), static_cast<float>(context->ReferenceHeight())};
  return {1080, 1920};
}

Camera* Camera::Main() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindObjectOfType<Camera>() : nullptr;
}

WorldView Camera::View() const {
  WorldView v;
  if (GetNode()) v.center = GetNode()->WorldPosition().xy();
  v.orthographicSize = orthographicSize > 0 && std::isfinite(orthographicSize) ? orthographicSize : 5;
  return v;
}

float Camera::Scale() const { return ReferenceSize().y / (2 * View().orthographicSize); }

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const WorldView v = View();
  const Vec2 ref = ReferenceSize();
  const float k = Scale();
  return {ref.x / 2 + (world.x - v.center.x) * k, ref.y / 2 + (world.y - v.center.y) * k};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const WorldView v = View();
  const Vec2 ref = ReferenceSize();
  const float k = Scale();
  const float z = GetNode() ? GetNode()->WorldPosition().z : 0;
  return {v.center.x + (screen.x - ref.x / 2) / k, v.center.y + (screen.y - ref.y / 2) / k, z};
}

}  // namespace engine
