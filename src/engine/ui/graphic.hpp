// The base of interface drawables (Image, RawImage, Text): a colour, a raycast-target switch, the RectTransform it
// fills, and the mesh path: PopulateMesh fills a mesh in local space, the node's mesh modifiers reshape it, and it
// is drawn through the node's transform (rotation and scale about the pivot included). The mesh is rebuilt only
// when something it depends on changed (rectangle, colour, the graphic's own key) or SetVerticesDirty was called.
//
// tint multiplies the colour when drawing (controls use it for their pressed and disabled looks) and is not part
// of the mesh. A graphic is hit by the pointer inside its rectangle while raycastTarget is set; a graphic that is
// not drawn because an opacity group above it is at 0 can still be hit, as on the reference engine.
#pragma once

#include <cstdint>

#include "engine/core/math.hpp"
#include "engine/input/raycast.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/geometry.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace engine {

class Graphic : public Drawable, public RaycastTarget {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  Color tint{1, 1, 1, 1};

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  RectTransform* Rect() const;
  void SetVerticesDirty() { ++dirtyCount; }
  // The mesh as it would be drawn now (rebuilt if needed).
  const UiMesh& CurrentMesh();
  bool HasMeshModifiers() const;

  void Draw(RenderContext& context) override;
  bool RaycastHit(Vec2 screen, const Camera* camera) const override;
  bool AcceptsRaycasts() const override { return raycastTarget; }

  // Local space of node to reference units (y down) for a context of the given reference height.
  static Affine2D LocalToReference(const Node& node, float referenceHeight);

 protected:
  void Awake() override;
  virtual void PopulateMesh(UiMesh& mesh, const engine::Rect& rect);
  virtual const Texture* MeshTexture() const { return nullptr; }
  // Anything besides rectangle and colour that the mesh depends on; a change rebuilds it.
  virtual std::uint64_t MeshKey() const { return 0; }
  void DrawMesh(RenderContext& context, const Affine2D& toReference);
  Color DrawColor() const;

 private:
  UiMesh mesh;
  bool built = false;
  engine::Rect builtRect;
  Color builtColor;
  std::uint64_t builtKey = 0, builtDirty = 0, dirtyCount = 0;
  std::vector<Vertex> scratch;
};

}  // namespace engine
