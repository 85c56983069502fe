// The drawing primitives. Each one checks its input, applies the current opacity, and turns what it draws into
// commands: recorded (and hashed) during a frame, played at once outside one.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/text/text_types.hpp"

namespace engine {
namespace {

using render_detail::Command;
using render_detail::ToSdl;

bool FiniteColor(Color c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether two triangles (six indices) cover an axis-aligned rectangle, with texture coordinates that follow its
// axes and one colour; if so, its corners and the coordinates at its left/top and right/bottom edges.
bool AsRectangle(const SDL_Vertex* v, const int* t, SDL_FRect& rect, float uv[4], SDL_Color& color) {
  int corners[4], n = 0;
  for (int i = 0; i < 6; ++i) {
    bool seen = false;
    for (int j = 0; j < n; ++j) seen = seen || corners[j] == t[i];
    if (!seen) {
      if (n == 4) return false;
      corners[n++] = t[i];
    }
  }
  if (n != 4) return false;
  float x0 = v[corners[0]].position.x, x1 = x0, y0 = v[corners[0]].position.y, y1 = y0;
  for (int c : corners) {
    x0 = std::min(x0, v[c].position.x), x1 = std::max(x1, v[c].position.x);
    y0 = std::min(y0, v[c].position.y), y1 = std::max(y1, v[c].position.y);
  }
  if (!(x1 > x0) || !(y1 > y0)) return false;
  float uL = 0, uR = 0, vT = 0, vB = 0;
  bool haveL = false, haveR = false, haveT = false, haveB = false;
  int mask = 0;
  color = v[corners[0]].color;
  for (int c : corners) {
    const SDL_Vertex& p = v[c];
    if (!SameColor(p.color, color)) return false;
    const bool left = p.position.x == x0, top = p.position.y == y0;
    if (!left && p.position.x != x1) return false;
    if (!top && p.position.y != y1) return false;
    mask |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
    float& u = left ? uL : uR;
    bool& hu = left ? haveL : haveR;
    if (hu && u != p.tex_coord.x) return false;
    u = p.tex_coord.x, hu = true;
    float& w = top ? vT : vB;
    bool& hw = top ? haveT : haveB;
    if (hw && w != p.tex_coord.y) return false;
    w = p.tex_coord.y, hw = true;
  }
  if (mask != 0xF) return false;
  // The shared edge of the two triangles must be a diagonal, or they would overlap and leave half uncovered.
  int shared[2], s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 3; j < 6; ++j)
      if (t[i] == t[j] && s < 2) {
        bool dup = false;
        for (int k = 0; k < s; ++k) dup = dup || shared[k] == t[i];
        if (!dup) shared[s++] = t[i];
      }
  if (s != 2) return false;
  const SDL_FPoint a = v[shared[0]].position, b = v[shared[1]].position;
  if (a.x == b.x || a.y == b.y) return false;
  rect = {x0, y0, x1 - x0, y1 - y0};
  uv[0] = uL, uv[1] = vT, uv[2] = uR, uv[3] = vB;
  return true;
}

}  // namespace

// --- Hashing -------------------------------------------------------------------------------------------------------

void render_detail::FrameHash::MixFloat(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  Mix(u);
}

void render_detail::FrameHash::MixBytes(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint64_t h = value;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9fb21c651e98df25ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  value = h;
  Mix(size);
}

// --- The list ------------------------------------------------------------------------------------------------------

void RenderContext::Impl::BeginList() {
  commands.clear();
  commandBounds.clear();
  vertices.clear();
  indices.clear();
  hash = {};
  segments.clear();
  segmentHash = {};
  segmentStart = 0;
}

namespace {

// What a command covers, in reference units (empty for a clip).
SDL_FRect CommandBounds(const Command& c, const std::vector<SDL_Vertex>& vertices) {
  switch (c.kind) {
    case Command::Kind::Clear:
      return {-1e6f, -1e6f, 2e6f, 2e6f};
    case Command::Kind::Clip:
      return {};
    case Command::Kind::Fill:
    case Command::Kind::Copy:
      return c.dst;
    case Command::Kind::Geometry: {
      if (c.vertexCount <= 0) return {};
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (int i = c.firstVertex; i < c.firstVertex + c.vertexCount; ++i) {
        const SDL_FPoint p = vertices[static_cast<size_t>(i)].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      return {x0, y0, x1 - x0, y1 - y0};
    }
  }
  return {};
}

}  // namespace

void RenderContext::Impl::Submit(Command c, std::uint64_t content) {
  if (!recording) {
    Play(c);
    vertices.clear();
    indices.clear();
    DestroyRetired();
    return;
  }
  commandBounds.push_back(CommandBounds(c, vertices));
  if (hashPaused) {
    commands.push_back(c);
    return;
  }
  // The command's own hash goes into the frame's and into its segment's.
  render_detail::FrameHash h;
  h.Mix(static_cast<std::uint64_t>(c.kind) | static_cast<std::uint64_t>(c.clipOn) << 8 |
        static_cast<std::uint64_t>(c.blend) << 16 | static_cast<std::uint64_t>(c.flip) << 40);
  h.Mix(reinterpret_cast<std::uintptr_t>(c.texture));
  h.Mix(content);
  h.Mix(static_cast<std::uint64_t>(c.color.r) | c.color.g << 8 | c.color.b << 16 |
        static_cast<std::uint64_t>(c.color.a) << 24);
  for (float f : {c.dst.x, c.dst.y, c.dst.w, c.dst.h}) h.MixFloat(f);
  for (int i : {c.src.x, c.src.y, c.src.w, c.src.h}) h.Mix(static_cast<std::uint32_t>(i));
  if (c.kind == Command::Kind::Geometry) {
    h.MixBytes(vertices.data() + c.firstVertex, sizeof(SDL_Vertex) * static_cast<size_t>(c.vertexCount));
    h.MixBytes(indices.data() + c.firstIndex, sizeof(int) * static_cast<size_t>(c.indexCount));
  }
  hash.Mix(h.value);
  segmentHash.Mix(h.value);
  commands.push_back(c);
}

void RenderContext::Impl::Play(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Clear:
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      if (damageOn) {
        // SDL clears the whole output whatever the clip: only the damaged rectangle is cleared.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, &damageClip);
      } else {
        SDL_RenderClear(renderer);
      }
      break;
    case Command::Kind::Clip:
      if (damageOn) {
        SDL_Rect clip = damageClip;
        if (c.clipOn && !SDL_IntersectRect(&c.src, &damageClip, &clip)) clip = {-10, -10, 1, 1};
        SDL_RenderSetClipRect(renderer, &clip);
      } else {
        SDL_RenderSetClipRect(renderer, c.clipOn ? &c.src : nullptr);
      }
      break;
    case Command::Kind::Fill:
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer, &c.dst);
      break;
    case Command::Kind::Copy:
      if (software && options.ownScaledBlend && c.blend == SDL_BLENDMODE_BLEND && c.flip == SDL_FLIP_NONE &&
          PlayScaledBlend(c))
        break;
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      SDL_SetTextureBlendMode(c.texture, c.blend);
      if (c.flip != SDL_FLIP_NONE)
        SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, 0, nullptr, c.flip);
      else
        SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
      break;
    case Command::Kind::Geometry:
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      }
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer, c.texture, vertices.data() + c.firstVertex, c.vertexCount,
                         indices.data() + c.firstIndex, c.indexCount);
      break;
  }
}

void RenderContext::Impl::PlayAll() {
  for (const Command& c : commands) Play(c);
  SDL_RenderSetClipRect(renderer, nullptr);
}

// --- Copies and triangles ------------------------------------------------------------------------------------------

void RenderContext::Impl::SubmitCopy(SDL_Texture* texture, const Texture* source, std::uint64_t content, SDL_FRect src,
                                     SDL_FRect dst, SDL_Color tint, SDL_RendererFlip flip, bool opaque) {
  if (!texture || !(src.w > 0) || !(src.h > 0)) return;
  if (tint.a == 0) return;  // faded out: blended at alpha 0, it changes nothing
  Command c;
  c.kind = Command::Kind::Copy;
  c.texture = texture;
  c.color = tint;
  c.flip = flip;
  c.blend = opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  auto whole = [](SDL_FRect r) {
    const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
    return SDL_Rect{x, y, static_cast<int>(std::lround(r.x + r.w)) - x, static_cast<int>(std::lround(r.y + r.h)) - y};
  };
  if (!software) {
    c.src = whole(src);
    if (c.src.w <= 0 || c.src.h <= 0) return;
    c.dst = dst;
    Submit(c, content);
    return;
  }
  // The software renderer cuts copies to whole output pixels; place them there exactly, a quarter pixel in, so its
  // truncation lands every copy on the pixels it covers.
  const float k = Scale();
  if (!(k > 0)) return;
  if (flip == SDL_FLIP_NONE && !CropToOutput(src, dst, k)) return;
  const int x0 = static_cast<int>(std::lround(dst.x * k)), y0 = static_cast<int>(std::lround(dst.y * k));
  const int pw = static_cast<int>(std::lround((dst.x + dst.w) * k)) - x0;
  const int ph = static_cast<int>(std::lround((dst.y + dst.h) * k)) - y0;
  if (pw <= 0 || ph <= 0) return;
  constexpr float kNudge = 0.25f;
  c.dst = {(x0 + kNudge) / k, (y0 + kNudge) / k, (pw + kNudge) / k, (ph + kNudge) / k};
  const float sx = pw / src.w, sy = ph / src.h;
  const bool unscaled = std::abs(sx - 1) < 0.002f && std::abs(sy - 1) < 0.002f;
  if (!unscaled && source) {
    // A stretched part of one colour (the middle of a sliced panel, a bar) draws as a fill of that colour.
    const SDL_Rect area = whole(src);
    if (const std::optional<Rgba> texel = UniformRegion(*source, area)) {
      auto times = [](std::uint8_t a, std::uint8_t b) { return static_cast<Uint8>((a * b + 127) / 255); };
      Command fill;
      fill.kind = Command::Kind::Fill;
      fill.dst = c.dst;
      fill.color = {times(texel->r, tint.r), times(texel->g, tint.g), times(texel->b, tint.b), times(texel->a, tint.a)};
      if (fill.color.a == 0) return;
      fill.blend = fill.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      Submit(fill);
      return;
    }
  }
  if (unscaled) {
    c.src = {static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)), pw, ph};
  } else if (source && flip == SDL_FLIP_NONE) {
    const int sw = static_cast<int>(std::lround(source->Width() * sx));
    const int sh = static_cast<int>(std::lround(source->Height() * sy));
    // Worth it for small pictures (a tile, an icon) not much larger than what is drawn of them, not for the
    // stretched middle of a sliced panel; large still pictures are baked by their owners instead.
    const long area = static_cast<long>(sw) * sh;
    const bool worth = sw > 0 && sh > 0 && area <= 256L * 256 && area <= std::max(4L * pw * ph, 128L * 128);
    render_detail::ScaledCopy* copy = worth ? ScaledVersion(*source, sw, sh) : nullptr;
    if (copy) {
      int ax = static_cast<int>(std::lround(src.x * sx)), ay = static_cast<int>(std::lround(src.y * sy));
      ax = std::clamp(ax, 0, sw - 1);
      ay = std::clamp(ay, 0, sh - 1);
      const int w = std::min(pw, sw - ax), h = std::min(ph, sh - ay);
      if (w <= 0 || h <= 0) return;
      c.texture = copy->texture;
      c.blend = copy->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      c.src = {ax, ay, w, h};
      c.dst = {(x0 + kNudge) / k, (y0 + kNudge) / k, (w + kNudge) / k, (h + kNudge) / k};
      Submit(c, content ^ 0x5ca1edull);
      return;
    }
    c.src = whole(src);
  } else {
    c.src = whole(src);
  }
  if (c.src.w <= 0 || c.src.h <= 0) return;
  Submit(c, content);
}

bool RenderContext::Impl::CropToOutput(SDL_FRect& src, SDL_FRect& dst, float k) const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  // The output in reference units (the letterbox bars included).
  const float offX = (static_cast<float>(width) / k - static_cast<float>(options.referenceWidth)) / 2;
  const float offY = (static_cast<float>(height) / k - static_cast<float>(options.referenceHeight)) / 2;
  const float left = -offX, top = -offY, right = options.referenceWidth + offX, bottom = options.referenceHeight + offY;
  if (dst.x >= left && dst.y >= top && dst.x + dst.w <= right && dst.y + dst.h <= bottom) return true;
  if (dst.x >= right || dst.y >= bottom || dst.x + dst.w <= left || dst.y + dst.h <= top) return false;
  // Cut at whole texels, so what stays is drawn at the same scale and place as before: a texel or two of it still
  // overhang the output.
  const float sx = dst.w / src.w, sy = dst.h / src.h;
  auto cut = [](float from, float to, float s, float d0, float d1, float& srcPos, float& srcLen, float& dstPos,
                float& dstLen) {
    // A texel more each side keeps the neighbours that smooth scaling blends with at the output's edge.
    const float t0 = std::max(srcPos, std::floor(srcPos + (std::max(from, d0) - d0) / s) - 1);
    const float t1 = std::min(srcPos + srcLen, std::ceil(srcPos + (std::min(to, d1) - d0) / s) + 1);
    dstPos = d0 + (t0 - srcPos) * s;
    dstLen = (t1 - t0) * s;
    srcPos = t0;
    srcLen = t1 - t0;
  };
  const SDL_FRect d = dst;
  cut(left, right, sx, d.x, d.x + d.w, src.x, src.w, dst.x, dst.w);
  cut(top, bottom, sy, d.y, d.y + d.h, src.y, src.h, dst.y, dst.h);
  return src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0;
}

void RenderContext::Impl::SubmitGeometry(SDL_Texture* texture, const Texture* source, std::uint64_t content,
                                         const SDL_Vertex* v, int count, const int* idx, int indexCount,
                                         int textureWidth, int textureHeight) {
  const bool opaque = source && Resident(*source) && Resident(*source)->opaque;
  auto flush = [&](int from, int to) {  // triangles [from, to) as they are
    if (to <= from) return;
    Command c;
    c.kind = Command::Kind::Geometry;
    c.texture = texture;
    c.firstVertex = static_cast<int>(vertices.size());
    c.vertexCount = count;
    c.firstIndex = static_cast<int>(indices.size());
    c.indexCount = (to - from) * 3;
    vertices.insert(vertices.end(), v, v + count);
    indices.insert(indices.end(), idx + from * 3, idx + to * 3);
    Submit(c, content);
  };
  const int triangles = indexCount / 3;
  if (!software) {
    flush(0, triangles);
    return;
  }
  int pending = 0;
  for (int t = 0; t + 1 < triangles;) {
    SDL_FRect rect;
    float uv[4];
    SDL_Color color;
    if (!AsRectangle(v, idx + t * 3, rect, uv, color)) {
      ++t;
      continue;
    }
    flush(pending, t);
    if (texture) {
      const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
      float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
      int flip = SDL_FLIP_NONE;
      if (u0 > u1) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
      if (v0 > v1) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
      SubmitCopy(texture, source, content, {u0 * w, v0 * h, (u1 - u0) * w, (v1 - v0) * h}, rect, color,
                 static_cast<SDL_RendererFlip>(flip), opaque);
    } else {
      Command c;
      c.kind = Command::Kind::Fill;
      c.dst = rect;
      c.color = color;
      if (color.a == 255) c.blend = SDL_BLENDMODE_NONE;
      Submit(c);
    }
    t += 2;
    pending = t;
  }
  flush(pending, triangles);
}

// --- Primitives ----------------------------------------------------------------------------------------------------

void RenderContext::Clear(Color color) {
  Command c;
  c.kind = Command::Kind::Clear;
  c.color = ToSdl(color);
  impl->Submit(c);
}

void RenderContext::FillRect(const ScreenRect& rect, Color color) {
  if (rect.Empty() || !rect.Finite() || !FiniteColor(color) || impl->ClippedAway()) return;
  color.a *= impl->Alpha();
  if (color.a <= 0) return;
  Command c;
  c.kind = Command::Kind::Fill;
  c.dst = {rect.x, rect.y, rect.width, rect.height};
  c.color = ToSdl(color);
  if (c.color.a == 255) c.blend = SDL_BLENDMODE_NONE;  // an opaque fill is a plain store, far cheaper in software
  impl->Submit(c);
}

void RenderContext::DrawRect(const ScreenRect& rect, Color color, float thickness) {
  if (!rect.Finite() || !std::isfinite(thickness)) return;
  float t = std::min({thickness, rect.width / 2, rect.height / 2});
  if (t <= 0) return;
  FillRect({rect.x, rect.y, rect.width, t}, color);
  FillRect({rect.x, rect.y + rect.height - t, rect.width, t}, color);
  FillRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
  FillRect({rect.x + rect.width - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void RenderContext::FillConvexPolygon(std::span<const Vec2> points, Color color) {
  if (points.size() < 3) return;
  std::vector<Vertex> vertices;
  vertices.reserve(points.size());
  for (const Vec2& p : points) vertices.push_back({p, color, {0, 0}});
  std::vector<int> indices;
  indices.reserve((points.size() - 2) * 3);
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  DrawGeometry(nullptr, vertices, indices);
}

void RenderContext::DrawTexture(const Texture& texture, const PixelRect& source, const ScreenRect& destination,
                                Color tint, bool flipX, bool flipY) {
  if (destination.Empty() || !destination.Finite() || !FiniteColor(tint) || impl->ClippedAway()) return;
  tint.a *= impl->Alpha();
  if (tint.a <= 0) return;
  SDL_Texture* t = impl->Upload(texture);
  if (!t) return;
  SDL_Rect src{0, 0, texture.Width(), texture.Height()};
  if (!source.Empty()) {
    int x0 = std::clamp(source.x, 0, texture.Width()), y0 = std::clamp(source.y, 0, texture.Height());
    int x1 = std::clamp(source.x + source.width, 0, texture.Width());
    int y1 = std::clamp(source.y + source.height, 0, texture.Height());
    src = {x0, y0, x1 - x0, y1 - y0};
    if (src.w <= 0 || src.h <= 0) return;
  }
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  const auto* resident = impl->Resident(texture);
  impl->SubmitCopy(
      t, &texture, texture.Id() * 0x100000001b3ull ^ texture.Version(),
      {static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.w), static_cast<float>(src.h)},
      {destination.x, destination.y, destination.width, destination.height}, ToSdl(tint),
      static_cast<SDL_RendererFlip>(flip), resident && resident->opaque);
}

void RenderContext::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                 std::span<const int> indices) {
  if (vertices.empty() || indices.size() < 3 || impl->ClippedAway()) return;
  const float alpha = impl->Alpha();
  if (alpha <= 0) return;
  SDL_Texture* t = nullptr;
  if (texture) {
    t = impl->Upload(*texture);
    if (!t) return;
  }
  auto& out = impl->scratchVertices;
  out.clear();
  out.reserve(vertices.size());
  for (const Vertex& v : vertices) {
    if (!Finite(v.position) || !Finite(v.uv) || !FiniteColor(v.color)) return;
    Color c = v.color;
    c.a *= alpha;
    out.push_back({{v.position.x, v.position.y}, ToSdl(c), {v.uv.x, v.uv.y}});
  }
  const int count = static_cast<int>(vertices.size());
  for (int i : indices)
    if (i < 0 || i >= count) return;
  const int n = static_cast<int>(indices.size() / 3 * 3);
  const std::uint64_t content = texture ? texture->Id() * 0x100000001b3ull ^ texture->Version() : 0;
  impl->SubmitGeometry(t, texture, content, out.data(), count, indices.data(), n, texture ? texture->Width() : 0,
                       texture ? texture->Height() : 0);
}

void RenderContext::DrawText(const text::TextLayout& layout, text::GlyphAtlas& atlas, Color color,
                             const Affine2D& boxToReference) {
  if (layout.Glyphs.empty() || !boxToReference.Finite() || !FiniteColor(color) || impl->ClippedAway()) return;
  color.a *= impl->Alpha();
  if (color.a <= 0) return;
  // Rasterise first: a new glyph can grow a page, and texture coordinates need the final page sizes.
  auto& placed = impl->placed;
  placed.clear();
  size_t pageCount = 0;
  for (const text::PositionedGlyph& g : layout.Glyphs) {
    const text::AtlasGlyph* entry = atlas.Get(g.Face, g.Glyph, layout.PixelSize);
    if (!entry || entry->Rect.Empty()) continue;
    const float penX = std::round(g.X), penY = std::round(g.Y);
    placed.push_back({entry, penX + entry->BearingX, penY - entry->BearingY});
    pageCount = std::max<size_t>(pageCount, entry->Page + 1);
  }
  if (placed.empty()) return;
  const SDL_Color c = ToSdl(color);
  for (size_t page = 0; page < pageCount && page < atlas.PageCount(); ++page) {
    auto& vertices = impl->scratchVertices;
    auto& indices = impl->scratchIndices;
    vertices.clear();
    indices.clear();
    const text::AtlasPage& p = atlas.Page(page);
    const float iw = 1.f / static_cast<float>(p.Width), ih = 1.f / static_cast<float>(p.Height);
    for (const auto& pg : placed) {
      if (pg.glyph->Page != page) continue;
      const text::AtlasRect& r = pg.glyph->Rect;
      const float w = static_cast<float>(r.Width), h = static_cast<float>(r.Height);
      const Vec2 q[4] = {boxToReference.Apply({pg.x, pg.y}), boxToReference.Apply({pg.x + w, pg.y}),
                         boxToReference.Apply({pg.x + w, pg.y + h}), boxToReference.Apply({pg.x, pg.y + h})};
      const float u0 = r.X * iw, v0 = r.Y * ih, u1 = (r.X + r.Width) * iw, v1 = (r.Y + r.Height) * ih;
      const int base = static_cast<int>(vertices.size());
      vertices.push_back({{q[0].x, q[0].y}, c, {u0, v0}});
      vertices.push_back({{q[1].x, q[1].y}, c, {u1, v0}});
      vertices.push_back({{q[2].x, q[2].y}, c, {u1, v1}});
      vertices.push_back({{q[3].x, q[3].y}, c, {u0, v1}});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (vertices.empty()) continue;
    SDL_Texture* t = impl->UploadAtlasPage(atlas, page);
    if (!t) continue;
    // A placed glyph's pixels never change, so the page's texture needs no version in the frame's record.
    impl->SubmitGeometry(t, nullptr, 0, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()), p.Width, p.Height);
  }
}

}  // namespace engine
