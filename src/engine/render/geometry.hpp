// Plain geometry of the renderer: rectangles and points in reference units (origin top-left, y down), vertices
// of textured triangles, and the 2D affine maps that carry a local space onto the reference space.
#pragma once

#include <cmath>

#include "engine/core/math.hpp"

namespace engine {

// A rectangle in reference units.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return !(width > 0) || !(height > 0); }
  bool Finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height); }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  ScreenRect Intersect(const ScreenRect& o) const {
    float x0 = std::fmax(x, o.x), y0 = std::fmax(y, o.y);
    float x1 = std::fmin(x + width, o.x + o.width), y1 = std::fmin(y + height, o.y + o.height);
    return {x0, y0, std::fmax(0.f, x1 - x0), std::fmax(0.f, y1 - y0)};
  }
};

// One corner of a triangle: position in reference units, colour (straight alpha), and texture coordinates
// normalised to the texture with v downward (0 at the top row), as the GPU samples them.
struct Vertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

// p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Only a shift and a positive scale per axis: drawn with the fast rectangle copy.
  bool AxisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
  bool Finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty);
  }
};

inline bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace engine
