#include "engine/ui/raw_image.hpp"

#include <cmath>
#include <cstring>

#include "engine/render/render_context.hpp"

namespace engine {
namespace {
constexpr int kMaxCells = 4096;  // a uvRect asking for more repeats than this draws nothing
}

std::uint64_t RawImage::MeshKey() const {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(texture.get());
  for (float f : {uvRect.x, uvRect.y, uvRect.width, uvRect.height}) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    h = (h ^ u) * 1099511628211ull;
  }
  return h;
}

void RawImage::PopulateMesh(UiMesh& mesh, const engine::Rect& r) {
  const float u0 = uvRect.x, v0 = uvRect.y, uw = uvRect.width, vh = uvRect.height;
  if (!(uw > 0) || !(vh > 0) || !std::isfinite(u0) || !std::isfinite(v0)) return;
  const float i0 = std::floor(u0), j0 = std::floor(v0);
  const float i1 = std::ceil(u0 + uw), j1 = std::ceil(v0 + vh);
  if ((i1 - i0) * (j1 - j0) > kMaxCells) return;
  // One quad per repeat of the texture, each sampling inside [0, 1].
  for (float j = j0; j < j1; ++j)
    for (float i = i0; i < i1; ++i) {
      const float ua = std::fmax(u0, i), ub = std::fmin(u0 + uw, i + 1);
      const float va = std::fmax(v0, j), vb = std::fmin(v0 + vh, j + 1);
      if (ub <= ua || vb <= va) continue;
      const Vec2 p0{r.x + (ua - u0) / uw * r.width, r.y + (va - v0) / vh * r.height};
      const Vec2 p1{r.x + (ub - u0) / uw * r.width, r.y + (vb - v0) / vh * r.height};
      mesh.AddQuad(p0, p1, {ua - i, va - j}, {ub - i, vb - j}, color);
    }
}

void RawImage::Draw(RenderContext& context) {
  if (!texture) return;
  Graphic::Draw(context);
}

}  // namespace engine
