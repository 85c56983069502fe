// The mesh of an interface graphic, in its rectangle's local space (y up): vertices with colour and texture
// coordinates (v upward), and triangles as index triples. Mesh modifiers on a graphic's node (IMeshModifier)
// reshape it after the graphic filled it, before it is drawn.
#pragma once

#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct UiVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<int> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int AddVertex(Vec2 position, Color color, Vec2 uv) {
    vertices.push_back({position, color, uv});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
  // A quad from (x0, y0) to (x1, y1) with uv from (u0, v0) to (u1, v1).
  void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color color) {
    int a = AddVertex(p0, color, uv0);
    int b = AddVertex({p0.x, p1.y}, color, {uv0.x, uv1.y});
    int c = AddVertex(p1, color, uv1);
    int d = AddVertex({p1.x, p0.y}, color, {uv1.x, uv0.y});
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
  }
};

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(UiMesh& mesh) = 0;
};

}  // namespace engine
