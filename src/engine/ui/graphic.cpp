#include "engine/ui/graphic.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/render/render_context.hpp"

namespace engine {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) GetNode()->AddComponent<RectTransform>();
}

RectTransform* Graphic::Rect() const { return GetComponent<RectTransform>(); }

bool Graphic::HasMeshModifiers() const {
  for (const auto& c : GetNode()->Components())
    if (c->IsActiveAndEnabled() && dynamic_cast<IMeshModifier*>(c.get())) return true;
  return false;
}

void Graphic::PopulateMesh(UiMesh& m, const engine::Rect& r) { m.AddQuad(r.Min(), r.Max(), {0, 0}, {1, 1}, color); }

const UiMesh& Graphic::CurrentMesh() {
  RectTransform* rt = Rect();
  const engine::Rect r = rt ? rt->GetRect() : engine::Rect{};
  const std::uint64_t key = MeshKey();
  if (!built || !(r == builtRect) || !(color == builtColor) || key != builtKey || dirtyCount != builtDirty) {
    mesh.Clear();
    if (r.width > 0 && r.height > 0 && std::isfinite(r.width) && std::isfinite(r.height)) {
      PopulateMesh(mesh, r);
      for (const auto& c : GetNode()->Components())
        if (c->IsActiveAndEnabled())
          if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(mesh);
    }
    built = true;
    builtRect = r;
    builtColor = color;
    builtKey = key;
    builtDirty = dirtyCount;
  }
  return mesh;
}

Affine2D Graphic::LocalToReference(const Node& node, float referenceHeight) {
  const Vec3 o = node.LocalToWorld({0, 0, 0});
  const Vec3 x = node.LocalToWorld({1, 0, 0});
  const Vec3 y = node.LocalToWorld({0, 1, 0});
  Affine2D m;
  m.a = x.x - o.x;
  m.b = -(x.y - o.y);
  m.c = y.x - o.x;
  m.d = -(y.y - o.y);
  m.tx = o.x;
  m.ty = referenceHeight - o.y;
  return m;
}

Color Graphic::DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

void Graphic::DrawMesh(RenderContext& context, const Affine2D& toReference) {
  const UiMesh& m = CurrentMesh();
  if (m.vertices.empty() || m.indices.empty()) return;
  const Texture* texture = MeshTexture();
  scratch.clear();
  scratch.reserve(m.vertices.size());
  for (const UiVertex& v : m.vertices) {
    Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
    scratch.push_back({toReference.Apply(v.position), c, {v.uv.x, 1 - v.uv.y}});
  }
  context.DrawGeometry(texture, scratch, m.indices);
}

void Graphic::Draw(RenderContext& context) {
  const Affine2D m = LocalToReference(*GetNode(), static_cast<float>(context.ReferenceHeight()));
  if (!m.Finite()) return;
  DrawMesh(context, m);
}

bool Graphic::RaycastHit(Vec2 screen, const Camera*) const {
  RectTransform* rt = Rect();
  return rt && rt->ContainsScreenPoint(screen, nullptr);
}

}  // namespace engine
