#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/bitmap.hpp"
#include "engine/render/render_context.hpp"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull + 0x9e3779b97f4a7c15ull; }
std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

void Image::SetNativeSize() {
  if (!sprite || sprite->Missing()) return;
  if (RectTransform* rt = Rect()) rt->SetSize(sprite->PixelSize());
}

float Image::PreferredWidth() const { return sprite && !sprite->Missing() ? sprite->PixelSize().x : 0; }
float Image::PreferredHeight() const { return sprite && !sprite->Missing() ? sprite->PixelSize().y : 0; }

const Texture* Image::MeshTexture() const { return sprite && !sprite->Missing() ? sprite->texture.get() : nullptr; }

std::uint64_t Image::MeshKey() const {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(sprite.get());
  h = Mix(h, static_cast<std::uint64_t>(type));
  h = Mix(h, static_cast<std::uint64_t>(fillMethod));
  h = Mix(h, static_cast<std::uint64_t>(fillOrigin));
  h = Mix(h, Bits(fillAmount));
  h = Mix(h, fillClockwise);
  h = Mix(h, preserveAspect);
  h = Mix(h, Bits(pixelsPerUnitMultiplier));
  return h;
}

engine::Rect Image::DrawnRect(const engine::Rect& r) const {
  if (!preserveAspect || type != Type::Simple || !sprite || sprite->Missing()) return r;
  const Vec2 s = sprite->PixelSize();
  if (s.x <= 0 || s.y <= 0) return r;
  const float spriteRatio = s.x / s.y, rectRatio = r.width / r.height;
  engine::Rect out = r;
  if (spriteRatio > rectRatio) {
    out.height = r.width / spriteRatio;
    out.y = r.y + (r.height - out.height) * sprite->pivot.y;
  } else {
    out.width = r.height * spriteRatio;
    out.x = r.x + (r.width - out.width) * sprite->pivot.x;
  }
  return out;
}

void Image::PopulateMesh(UiMesh& mesh, const engine::Rect& rect) {
  if (sprite && sprite->Missing()) return;
  switch (type) {
    case Type::Simple:
      PopulateSimple(mesh, DrawnRect(rect), color);
      break;
    case Type::Sliced:
      if (sprite && !sprite->border.Empty())
        PopulateSliced(mesh, rect, color);
      else
        PopulateSimple(mesh, rect, color);
      break;
    case Type::Filled:
      PopulateFilled(mesh, rect, color);
      break;
  }
}

void Image::PopulateSimple(UiMesh& mesh, const engine::Rect& r, Color c) const {
  const UvRect uv = sprite ? sprite->Uv() : UvRect{};
  mesh.AddQuad(r.Min(), r.Max(), {uv.uMin, uv.vMin}, {uv.uMax, uv.vMax}, c);
}

void Image::PopulateSliced(UiMesh& mesh, const engine::Rect& r, Color c) const {
  const UvRect uv = sprite->Uv();
  const Vec2 px = sprite->PixelSize();
  const SpriteBorder& b = sprite->border;
  const float k = pixelsPerUnitMultiplier > 0 ? 1 / pixelsPerUnitMultiplier : 1;
  float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
  // Borders larger than the rectangle shrink together.
  if (left + right > r.width && left + right > 0) {
    const float s = r.width / (left + right);
    left *= s;
    right *= s;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    const float s = r.height / (bottom + top);
    bottom *= s;
    top *= s;
  }
  const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  const float du = uv.uMax - uv.uMin, dv = uv.vMax - uv.vMin;
  const float us[4] = {uv.uMin, uv.uMin + du * b.left / px.x, uv.uMax - du * b.right / px.x, uv.uMax};
  const float vs[4] = {uv.vMin, uv.vMin + dv * b.bottom / px.y, uv.vMax - dv * b.top / px.y, uv.vMax};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
    }
}

void Image::PopulateFilled(UiMesh& mesh, const engine::Rect& r, Color c) const {
  const float f = Clamp01(fillAmount);
  if (f <= 0) return;
  const UvRect uv = sprite ? sprite->Uv() : UvRect{};
  auto uvAt = [&](Vec2 p) {
    return Vec2{uv.uMin + (uv.uMax - uv.uMin) * (p.x - r.x) / r.width,
                uv.vMin + (uv.vMax - uv.vMin) * (p.y - r.y) / r.height};
  };
  auto quad = [&](Vec2 p0, Vec2 p1) { mesh.AddQuad(p0, p1, uvAt(p0), uvAt(p1), c); };
  if (fillMethod == FillMethod::Horizontal) {
    const float w = r.width * f;
    if (fillOrigin == 1)
      quad({r.xMax() - w, r.yMin()}, r.Max());
    else
      quad(r.Min(), {r.xMin() + w, r.yMax()});
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    const float h = r.height * f;
    if (fillOrigin == 1)
      quad({r.xMin(), r.yMax() - h}, r.Max());
    else
      quad(r.Min(), {r.xMax(), r.yMin() + h});
    return;
  }
  if (f >= 1) {
    quad(r.Min(), r.Max());
    return;
  }
  // Radial 360: a fan about the centre, along the rectangle's edge, from the origin side's midpoint.
  const Vec2 center = r.Center();
  const float hw = r.width / 2, hh = r.height / 2;
  const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = startDeg[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 360 * f;
  const float dir = fillClockwise ? -1.f : 1.f;
  auto edgePoint = [&](float deg) {
    const float a = deg * kPi / 180;
    const float dx = std::cos(a), dy = std::sin(a);
    const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : INFINITY;
    const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : INFINITY;
    const float t = std::min(tx, ty);
    return Vec2{center.x + dx * t, center.y + dy * t};
  };
  std::vector<float> steps{0};
  const float corners[4] = {std::atan2(hh, hw) * 180 / kPi, 180 - std::atan2(hh, hw) * 180 / kPi,
                            -180 + std::atan2(hh, hw) * 180 / kPi, -std::atan2(hh, hw) * 180 / kPi};
  for (float cdeg : corners) {
    float delta = std::fmod((cdeg - start) * dir + 720, 360.f);
    if (delta > 0 && delta < sweep) steps.push_back(delta);
  }
  steps.push_back(sweep);
  std::sort(steps.begin(), steps.end());
  const int hub = mesh.AddVertex(center, c, uvAt(center));
  int previous = -1;
  for (float s : steps) {
    const Vec2 p = edgePoint(start + dir * s);
    const int v = mesh.AddVertex(p, c, uvAt(p));
    if (previous >= 0) mesh.AddTriangle(hub, previous, v);
    previous = v;
  }
}

void Image::Draw(RenderContext& context) {
  if (sprite && sprite->Missing()) {
    if (warnedMissing != sprite.get()) {
      warnedMissing = sprite.get();
      log::Warning("Image '{}' on '{}' is missing; nothing is drawn", sprite->name, GetNode()->Name());
    }
    return;
  }
  RectTransform* rt = Rect();
  if (!rt) return;
  const engine::Rect rect = rt->GetRect();
  if (!(rect.width > 0) || !(rect.height > 0) || !std::isfinite(rect.x) || !std::isfinite(rect.y)) return;
  const Affine2D m = LocalToReference(*GetNode(), static_cast<float>(context.ReferenceHeight()));
  if (!m.Finite()) return;
  const bool whole = type == Type::Simple || (type == Type::Filled && Clamp01(fillAmount) >= 1) ||
                     (type == Type::Sliced && (!sprite || sprite->border.Empty()));
  const bool axisAligned = m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0 && !HasMeshModifiers();
  if (axisAligned) {
    const Vec2 topLeft = m.Apply({rect.xMin(), rect.yMax()});
    const Vec2 bottomRight = m.Apply({rect.xMax(), rect.yMin()});
    const ScreenRect full{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    const bool radial = type == Type::Filled && fillMethod == FillMethod::Radial360 && !whole;
    // Still pictures are baked at their output size and then cost one plain copy a frame.
    if (!radial && context.DrawBaked(this, BakeKey(rect), full, [&](Pixels& bitmap) { return Bake(bitmap, rect); }))
      return;
    if (whole) {
      const engine::Rect r = DrawnRect(rect);
      const Vec2 tl = m.Apply({r.xMin(), r.yMax()});
      const Vec2 br = m.Apply({r.xMax(), r.yMin()});
      const ScreenRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
      const Color c = DrawColor();
      if (!sprite)
        context.FillRect(dst, c);
      else
        context.DrawTexture(*sprite->texture, sprite->rect, dst, c);
      return;
    }
  }
  DrawMesh(context, m);
}

std::uint64_t Image::BakeKey(const engine::Rect& rect) const {
  std::uint64_t h = MeshKey();
  for (float f : {rect.width, rect.height, color.r, color.g, color.b, color.a, tint.r, tint.g, tint.b, tint.a})
    h = Mix(h, Bits(f));
  if (sprite && sprite->texture) {
    h = Mix(h, sprite->texture->Id());
    h = Mix(h, sprite->texture->Version());
  }
  return h;
}

bool Image::Bake(Pixels& bitmap, const engine::Rect& rect) const {
  const float sx = bitmap.width / rect.width, sy = bitmap.height / rect.height;
  // Local x to a bitmap column and local y (upward) to a bitmap row (downward).
  auto col = [&](float x) { return static_cast<int>(std::lround((x - rect.xMin()) * sx)); };
  auto row = [&](float y) { return static_cast<int>(std::lround((rect.yMax() - y) * sy)); };
  auto area = [&](const engine::Rect& r) {
    const int x0 = col(r.xMin()), x1 = col(r.xMax()), y0 = row(r.yMax()), y1 = row(r.yMin());
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
  };
  const Color c = DrawColor();
  if (!sprite) {
    engine::Rect r = rect;
    if (type == Type::Filled) {
      const float f = Clamp01(fillAmount);
      if (fillMethod == FillMethod::Horizontal) {
        r.width *= f;
        if (fillOrigin == 1) r.x = rect.xMax() - r.width;
      } else if (fillMethod == FillMethod::Vertical) {
        r.height *= f;
        if (fillOrigin == 1) r.y = rect.yMax() - r.height;
      }
    }
    FillBitmap(bitmap, area(r), c);
    return true;
  }
  const Pixels& src = sprite->texture->GetPixels();
  const PixelRect& s = sprite->rect;
  if (type == Type::Sliced && !sprite->border.Empty()) {
    const SpriteBorder& b = sprite->border;
    const float k = pixelsPerUnitMultiplier > 0 ? 1 / pixelsPerUnitMultiplier : 1;
    float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
    if (left + right > rect.width && left + right > 0) {
      const float f = rect.width / (left + right);
      left *= f;
      right *= f;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
      const float f = rect.height / (bottom + top);
      bottom *= f;
      top *= f;
    }
    const int xs[4] = {0, col(rect.xMin() + left), col(rect.xMax() - right), bitmap.width};
    const int ys[4] = {0, row(rect.yMax() - top), row(rect.yMin() + bottom), bitmap.height};
    const int us[4] = {s.x, s.x + static_cast<int>(b.left), s.x + s.width - static_cast<int>(b.right), s.x + s.width};
    const int vs[4] = {s.y, s.y + static_cast<int>(b.top), s.y + s.height - static_cast<int>(b.bottom), s.y + s.height};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        StretchBitmap(src, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, bitmap,
                      {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c);
    return true;
  }
  if (type == Type::Filled && Clamp01(fillAmount) < 1) {
    const float f = Clamp01(fillAmount);
    engine::Rect r = rect;
    PixelRect from = s;
    if (fillMethod == FillMethod::Horizontal) {
      r.width *= f;
      from.width = static_cast<int>(std::lround(s.width * f));
      if (fillOrigin == 1) {
        r.x = rect.xMax() - r.width;
        from.x = s.x + s.width - from.width;
      }
    } else if (fillMethod == FillMethod::Vertical) {
      r.height *= f;
      from.height = static_cast<int>(std::lround(s.height * f));
      if (fillOrigin == 0) from.y = s.y + s.height - from.height;  // texture rows run downward
      if (fillOrigin == 1) r.y = rect.yMax() - r.height;
    } else {
      return false;
    }
    StretchBitmap(src, from, bitmap, area(r), c);
    return true;
  }
  StretchBitmap(src, s, bitmap, area(DrawnRect(rect)), c);
  return true;
}

bool Image::RaycastHit(Vec2 screen, const Camera* camera) const {
  RectTransform* rt = Rect();
  if (!rt) return false;
  Vec2 local;
  if (!rt->ScreenPointToLocalPoint(screen, nullptr, local)) return false;
  const engine::Rect r = rt->GetRect();
  if (!r.Contains(local)) return false;
  (void)camera;
  if (alphaHitTestMinimumThreshold <= 0 || !sprite || sprite->Missing()) return true;
  const engine::Rect d = DrawnRect(r);
  if (d.width <= 0 || d.height <= 0) return false;
  const Vec2 fraction{(local.x - d.x) / d.width, (local.y - d.y) / d.height};
  return sprite->AlphaAt(fraction) >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
