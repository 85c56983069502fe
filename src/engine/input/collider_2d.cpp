#include "engine/input/collider_2d.hpp"

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/geometry.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace engine {

bool Collider2D::OverlapPoint(Vec2 world) const {
  if (!GetNode() || !Finite(world)) return false;
  const Vec2 p = GetNode()->WorldToLocal(Vec3(world)).xy() - offset;
  switch (shape) {
    case Shape::Box:
      return p.x >= -size.x / 2 && p.x <= size.x / 2 && p.y >= -size.y / 2 && p.y <= size.y / 2;
    case Shape::Circle:
      return p.x * p.x + p.y * p.y <= radius * radius;
    case Shape::Polygon: {
      bool inside = false;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 a = points[i], b = points[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      return inside;
    }
  }
  return false;
}

bool Collider2D::RaycastHit(Vec2 screen, const Camera* camera) const {
  if (!camera) return false;
  return OverlapPoint(camera->ScreenToWorldPoint(screen).xy());
}

int Collider2D::RaycastSortingOrder() const {
  auto* sprite = GetComponent<SpriteRenderer>();
  return sprite ? sprite->sortingOrder : 0;
}

}  // namespace engine
