#include "engine/render/sprite_renderer.hpp"

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"

namespace engine {

bool SpriteRenderer::WorldCorners(std::array<Vec2, 4>& out) const {
  if (!sprite || sprite->Missing() || !GetNode()) return false;
  const Vec2 size = sprite->PixelSize() * (1.f / sprite->pixelsPerUnit);
  const float x0 = -sprite->pivot.x * size.x, y0 = -sprite->pivot.y * size.y;
  const Vec2 local[4] = {{x0, y0}, {x0 + size.x, y0}, {x0 + size.x, y0 + size.y}, {x0, y0 + size.y}};
  for (int i = 0; i < 4; ++i) out[i] = GetNode()->LocalToWorld(Vec3(local[i])).xy();
  for (const Vec2& p : out)
    if (!Finite(p)) return false;
  return true;
}

bool SpriteRenderer::ContainsWorldPoint(Vec2 world) const {
  if (!sprite || sprite->Missing() || !GetNode()) return false;
  const Vec2 local = GetNode()->WorldToLocal(Vec3(world)).xy();
  const Vec2 size = sprite->PixelSize() * (1.f / sprite->pixelsPerUnit);
  const float x0 = -sprite->pivot.x * size.x, y0 = -sprite->pivot.y * size.y;
  return local.x >= x0 && local.x <= x0 + size.x && local.y >= y0 && local.y <= y0 + size.y;
}

void SpriteRenderer::Draw(RenderContext& context) {
  if (!sprite) return;
  if (sprite->Missing()) {
    if (warnedMissing != sprite.get()) {
      warnedMissing = sprite.get();
      log::Warning("Sprite '{}' on '{}' is missing; nothing is drawn", sprite->name, GetNode()->Name());
    }
    return;
  }
  std::array<Vec2, 4> world;
  if (!WorldCorners(world)) return;
  Vec2 q[4];
  for (int i = 0; i < 4; ++i) q[i] = context.WorldToReference(world[i]);
  // Unrotated with positive scale: bottom-left maps to the lower-left corner of the reference rectangle.
  const bool axisAligned = q[0].y == q[1].y && q[1].x == q[2].x && q[0].x < q[1].x && q[3].y < q[0].y;
  if (axisAligned) {
    context.DrawTexture(*sprite->texture, sprite->rect, {q[3].x, q[3].y, q[1].x - q[3].x, q[1].y - q[3].y}, color,
                        flipX, flipY);
    return;
  }
  const UvRect uv = sprite->Uv();
  float u0 = uv.uMin, u1 = uv.uMax, v0 = 1 - uv.vMin, v1 = 1 - uv.vMax;  // GPU v runs downward
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const Vertex vertices[4] = {
      {q[0], color, {u0, v0}}, {q[1], color, {u1, v0}}, {q[2], color, {u1, v1}}, {q[3], color, {u0, v1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  context.DrawGeometry(sprite->texture.get(), vertices, indices);
}

}  // namespace engine
