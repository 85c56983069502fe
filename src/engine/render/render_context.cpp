#include "engine/render/render_context.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/render/bitmap.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/window_events.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/text/text_types.hpp"

namespace engine {
namespace {

RenderContext* current = nullptr;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
bool FiniteColor(Color c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

struct GpuTexture {
  SDL_Texture* texture = nullptr;
  std::uint64_t version = 0;
  std::weak_ptr<const bool> life;
};

struct Baked {
  SDL_Texture* texture = nullptr;
  std::uint64_t key = 0;  // what the texture shows
  int width = 0, height = 0;
  std::uint64_t seenKey = 0;
  std::int64_t seenFrame = -10;
  std::int64_t lastUsed = 0;
};

struct AtlasPageTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  std::uint64_t version = 0;
};

// What the tree walk found for one frame.
struct DrawItem {
  Drawable* drawable;
  float alpha;
  int clip;  // index into the frame's clips, -1: none
  int order;
};

}  // namespace

struct RenderContext::Impl {
  RenderOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string rendererName;
  bool software = false;

  Engine* engine = nullptr;
  int earlyUpdateId = 0, renderId = 0;

  struct Listener {
    int id;
    std::function<void(const SDL_Event&)> fn;
  };
  std::vector<Listener> listeners;
  int nextListenerId = 1;

  std::filesystem::path quitScreenshot;
  std::optional<bool> quitScreenshotWritten;

  std::vector<float> opacity{1.f};
  std::vector<ScreenRect> clips;
  WorldView view;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::unordered_map<const text::GlyphAtlas*, std::vector<AtlasPageTexture>> atlasPages;
  std::unordered_map<const void*, Baked> baked;
  struct Callback {
    int id;
    std::function<void()> fn;
  };
  std::vector<Callback> preDraw;
  int nextPreDrawId = 1;
  RenderStats stats;
  std::int64_t framesRendered = 0;

  // Scratch space reused every frame.
  std::vector<DrawItem> worldItems, screenItems;
  std::vector<ScreenRect> frameClips;
  std::vector<SDL_Vertex> sdlVertices;
  std::vector<int> sdlIndices;
  struct PlacedGlyph {
    const text::AtlasGlyph* glyph;
    float x, y;  // top-left in box pixels
  };
  std::vector<PlacedGlyph> placed;

  void SetColor(Color c) {
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
  }
  void ApplyLogicalSize() { SDL_RenderSetLogicalSize(renderer, options.referenceWidth, options.referenceHeight); }
  float Alpha() const { return opacity.back(); }
  void ApplyClip() {
    if (clips.empty()) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    const ScreenRect& c = clips.back();
    // Whole reference units, rounded outward so a clip never eats a row of the content it frames.
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.x + c.width)), y1 = static_cast<int>(std::ceil(c.y + c.height));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // an empty clip shows nothing (SDL reads 0×0 as "no clip")
    SDL_RenderSetClipRect(renderer, &r);
  }
  bool ClippedAway() const { return !clips.empty() && clips.back().Empty(); }

  SDL_Texture* Upload(const Texture& t);
  SDL_Texture* UploadAtlasPage(text::GlyphAtlas& atlas, size_t page);
  void SweepTextures();
  void ReleaseAll() {
    for (auto& [id, g] : textures)
      if (g.texture) SDL_DestroyTexture(g.texture);
    textures.clear();
    for (auto& [owner, b] : baked)
      if (b.texture) SDL_DestroyTexture(b.texture);
    baked.clear();
    for (auto& [atlas, pages] : atlasPages)
      for (auto& p : pages)
        if (p.texture) SDL_DestroyTexture(p.texture);
    atlasPages.clear();
  }
  void Destroy() {
    ReleaseAll();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
};

RenderContext::RenderContext(const RenderOptions& options) : impl(std::make_unique<Impl>()) {
  assert(!current && "only one RenderContext may exist at a time: destroy the previous one first");
  impl->options = options;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (options.headless) {
    // Override priority: an SDL_VIDEODRIVER in the environment must not turn a headless run into a windowed one.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    // The offscreen window's surface would otherwise be shown through an OpenGL texture: no GPU stack is needed.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  auto fail = [this](const char* what) {
    std::string message = std::string(what) + ": " + SDL_GetError();
    impl->Destroy();
    throw std::runtime_error(message);
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fail("The video system could not start");

  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!options.headless) flags |= SDL_WINDOW_SHOWN;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.windowWidth, options.windowHeight, flags);
  if (!impl->window) fail("The window could not be created");
  if (!options.headless) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
  if (!impl->renderer) {
    if (!options.headless) log::Warning("No accelerated renderer ({}); drawing in software", SDL_GetError());
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->renderer) fail("The renderer could not be created");
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(impl->renderer, &info);
  impl->rendererName = info.name ? info.name : "?";
  impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  impl->ApplyLogicalSize();
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  current = this;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  if (!options.headless && (driver == "offscreen" || driver == "dummy"))
    log::Warning("No display is available: the window is drawn offscreen, where nobody sees it");
  log::Info("Renderer '{}' on video driver '{}': window {}x{}, output {}x{}, reference {}x{}", impl->rendererName,
            driver, options.windowWidth, options.windowHeight, OutputWidth(), OutputHeight(), options.referenceWidth,
            options.referenceHeight);
}

RenderContext::~RenderContext() {
  Detach();
  impl->Destroy();
  current = nullptr;
}

RenderContext* RenderContext::Current() { return current; }

// --- Frame participation -----------------------------------------------------------------------------------------

void RenderContext::Attach(Engine& engine) {
  assert(!impl->engine && "RenderContext is attached already: Detach first");
  impl->engine = &engine;
  impl->earlyUpdateId = engine.AddStageCallback(Stage::EarlyUpdate, [this, &engine] { PollEvents(engine); });
  impl->renderId = engine.AddStageCallback(Stage::Render, [this, &engine] { RenderFrame(engine); });
}

void RenderContext::Detach() {
  // An engine destroyed first took its callbacks with it.
  if (impl->engine && Engine::TryCurrent() == impl->engine) {
    impl->engine->RemoveStageCallback(impl->earlyUpdateId);
    impl->engine->RemoveStageCallback(impl->renderId);
  }
  impl->engine = nullptr;
}

void RenderContext::PollEvents(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    DispatchWindowEvent(event, engine);
    const size_t n = impl->listeners.size();
    for (size_t i = 0; i < n && i < impl->listeners.size(); ++i)
      if (impl->listeners[i].fn) {
        auto fn = impl->listeners[i].fn;  // the listener may add listeners and reallocate the list
        fn(event);
      }
    std::erase_if(impl->listeners, [](const Impl::Listener& l) { return !l.fn; });
  }
}

int RenderContext::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  impl->listeners.push_back({impl->nextListenerId, std::move(listener)});
  return impl->nextListenerId++;
}

void RenderContext::RemoveEventListener(int id) {
  for (auto& l : impl->listeners)
    if (l.id == id) l.fn = nullptr;
}

namespace {

// Collects the frame's drawables in tree order with the opacity and clip in force at each.
struct TreeWalk {
  std::vector<DrawItem>& world;
  std::vector<DrawItem>& screen;
  std::vector<ScreenRect>& clips;

  void Visit(Node& node, float alpha, int clip) {
    if (!node.ActiveInHierarchy() || node.DestroyRequested()) return;
    const auto& components = node.Components();
    // Groups and clips first: they apply to the node's own drawables too.
    for (const auto& c : components) {
      Component* comp = c.get();
      if (!comp->IsActiveAndEnabled() || comp->DestroyRequested()) continue;
      if (auto* group = dynamic_cast<DrawGroup*>(comp)) {
        float a = group->GroupAlpha();
        if (!std::isfinite(a)) a = 1;
        alpha = (group->IgnoreParentGroups() ? 1.f : alpha) * std::clamp(a, 0.f, 1.f);
      } else if (auto* clipper = dynamic_cast<DrawClip*>(comp)) {
        ScreenRect r;
        if (clipper->ClipRect(r) && r.Finite()) {
          if (clip >= 0) r = r.Intersect(clips[static_cast<size_t>(clip)]);
          clips.push_back(r);
          clip = static_cast<int>(clips.size()) - 1;
        }
      }
    }
    if (alpha <= 0) return;  // nothing below a transparent group can be seen
    for (const auto& c : components) {
      auto* drawable = dynamic_cast<Drawable*>(c.get());
      if (!drawable || !drawable->IsActiveAndEnabled() || drawable->DestroyRequested()) continue;
      if (drawable->InWorld())
        world.push_back({drawable, alpha, -1, drawable->SortingOrder()});
      else
        screen.push_back({drawable, alpha, clip, 0});
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.GetChild(i), alpha, clip);
  }

  void Scene(const engine::Scene* scene) {
    if (!scene) return;
    for (size_t i = 0; i < scene->Roots().size(); ++i) Visit(*scene->Roots()[i], 1.f, -1);
  }
};

}  // namespace

void RenderContext::RenderFrame(Engine& engine) {
  Impl& m = *impl;
  m.stats = {};
  m.framesRendered++;
  {
    const size_t n = m.preDraw.size();
    for (size_t i = 0; i < n && i < m.preDraw.size(); ++i)
      if (m.preDraw[i].fn) {
        auto fn = m.preDraw[i].fn;
        try {
          fn();
        } catch (const std::exception& e) {
          log::Error("A pre-draw step failed: {}", e.what());
        }
      }
    std::erase_if(m.preDraw, [](const Impl::Callback& l) { return !l.fn; });
  }
  if (m.framesRendered % 120 == 0) m.SweepTextures();

  Clear(m.options.clearColor);
  m.worldItems.clear();
  m.screenItems.clear();
  m.frameClips.clear();
  TreeWalk walk{m.worldItems, m.screenItems, m.frameClips};
  walk.Scene(engine.ActiveScene());
  walk.Scene(&engine.PersistentScene());

  auto draw = [&](const DrawItem& item) {
    m.opacity.assign(1, item.alpha);
    m.clips.clear();
    if (item.clip >= 0) m.clips.push_back(m.frameClips[static_cast<size_t>(item.clip)]);
    m.ApplyClip();
    try {
      item.drawable->Draw(*this);
    } catch (const std::exception& e) {
      log::Error("Drawing a component on '{}' failed: {}", item.drawable->GetNode()->Name(), e.what());
    }
    m.stats.drawables++;
  };

  if (!m.worldItems.empty()) {
    if (Camera* camera = Camera::Main()) SetWorldView(camera->View());
    std::stable_sort(m.worldItems.begin(), m.worldItems.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
    for (const DrawItem& item : m.worldItems) draw(item);
    m.stats.worldDrawables = static_cast<int>(m.worldItems.size());
  }
  for (const DrawItem& item : m.screenItems) draw(item);
  m.opacity.assign(1, 1.f);
  m.clips.clear();
  m.ApplyClip();
  m.stats.texturesResident = static_cast<int>(m.textures.size());

  if (engine.QuitRequested() && !m.quitScreenshot.empty() && !m.quitScreenshotWritten) {
    m.quitScreenshotWritten = SavePng(m.quitScreenshot);
    if (*m.quitScreenshotWritten) log::Info("Screenshot written to '{}'", m.quitScreenshot.string());
  }
  Present();
}

// --- Drawing -----------------------------------------------------------------------------------------------------

void RenderContext::Clear(Color color) {
  impl->SetColor(color);
  SDL_RenderClear(impl->renderer);
}

void RenderContext::FillRect(const ScreenRect& rect, Color color) {
  if (rect.Empty() || !rect.Finite() || !FiniteColor(color) || impl->ClippedAway()) return;
  color.a *= impl->Alpha();
  if (color.a <= 0) return;
  impl->SetColor(color);
  SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderFillRectF(impl->renderer, &r);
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

SDL_Texture* RenderContext::Impl::Upload(const Texture& t) {
  if (t.Width() <= 0 || t.Height() <= 0) return nullptr;
  GpuTexture& g = textures[t.Id()];
  if (g.texture && g.version == t.Version()) return g.texture;
  int w = 0, h = 0;
  if (g.texture) SDL_QueryTexture(g.texture, nullptr, nullptr, &w, &h);
  if (!g.texture || w != t.Width() || h != t.Height()) {
    if (g.texture) SDL_DestroyTexture(g.texture);
    g.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.Width(), t.Height());
    if (!g.texture) {
      log::Error("Texture '{}' ({}x{}) could not be created: {}", t.Name(), t.Width(), t.Height(), SDL_GetError());
      textures.erase(t.Id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(g.texture, nullptr, t.GetPixels().rgba.data(), t.Width() * 4);
  g.version = t.Version();
  g.life = t.LifeToken();
  stats.textureUploads++;
  return g.texture;
}

void RenderContext::Impl::SweepTextures() {
  for (auto it = baked.begin(); it != baked.end();) {
    if (it->second.lastUsed < framesRendered - 120 && it->second.seenFrame < framesRendered - 120) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = baked.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.life.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* RenderContext::Impl::UploadAtlasPage(text::GlyphAtlas& atlas, size_t index) {
  auto& pages = atlasPages[&atlas];
  if (pages.size() <= index) pages.resize(index + 1);
  AtlasPageTexture& p = pages[index];
  const text::AtlasPage& page = atlas.Page(index);
  if (page.Width <= 0 || page.Height <= 0) return nullptr;
  if (p.texture && p.version == page.Version && p.width == page.Width && p.height == page.Height) return p.texture;
  text::AtlasRect area = page.Dirty;
  if (!p.texture || p.width != page.Width || p.height != page.Height) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    p.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, page.Width, page.Height);
    if (!p.texture) {
      log::Error("A glyph page ({}x{}) could not be created: {}", page.Width, page.Height, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    p.width = page.Width;
    p.height = page.Height;
    area = {0, 0, page.Width, page.Height};
  } else if (area.Empty()) {
    area = {0, 0, page.Width, page.Height};  // changed, but not since our last look: take all of it
  }
  area.X = std::clamp(area.X, 0, page.Width);
  area.Y = std::clamp(area.Y, 0, page.Height);
  area.Width = std::clamp(area.Width, 0, page.Width - area.X);
  area.Height = std::clamp(area.Height, 0, page.Height - area.Y);
  if (!area.Empty()) {
    // White with the coverage as alpha: the vertex colour tints it.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(area.Width) * area.Height * 4, 255);
    for (int y = 0; y < area.Height; ++y) {
      const std::uint8_t* src = &page.Alpha[static_cast<size_t>(area.Y + y) * page.Width + area.X];
      std::uint8_t* dst = &rgba[static_cast<size_t>(y) * area.Width * 4];
      for (int x = 0; x < area.Width; ++x) dst[x * 4 + 3] = src[x];
    }
    SDL_Rect r{area.X, area.Y, area.Width, area.Height};
    SDL_UpdateTexture(p.texture, &r, rgba.data(), area.Width * 4);
  }
  p.version = page.Version;
  atlas.MarkUploaded(index);
  stats.textureUploads++;
  return p.texture;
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
  const SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_FRect dst{destination.x, destination.y, destination.width, destination.height};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (flip)
    SDL_RenderCopyExF(impl->renderer, t, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else
    SDL_RenderCopyF(impl->renderer, t, &src, &dst);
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
  auto& out = impl->sdlVertices;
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
  SDL_RenderGeometry(impl->renderer, t, out.data(), count, indices.data(), n);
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
    auto& vertices = impl->sdlVertices;
    auto& indices = impl->sdlIndices;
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
    SDL_RenderGeometry(impl->renderer, t, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
  }
}

// --- Baked pictures ------------------------------------------------------------------------------------------------

bool RenderContext::DrawBaked(const void* owner, std::uint64_t key, const ScreenRect& destination,
                              const Painter& paint) {
  constexpr long kLargestBake = 600 * 1024;  // pixels; larger pictures are drawn the ordinary way
  if (destination.Empty() || !destination.Finite() || impl->ClippedAway()) return true;
  const float alpha = impl->Alpha();
  if (alpha <= 0) return true;
  const float k = OutputScale();
  if (!(k > 0)) return false;
  const float x0 = std::round(destination.x * k), y0 = std::round(destination.y * k);
  const int w = static_cast<int>(std::lround((destination.x + destination.width) * k - x0));
  const int h = static_cast<int>(std::lround((destination.y + destination.height) * k - y0));
  if (w <= 0 || h <= 0) return true;
  if (static_cast<long>(w) * h > kLargestBake) return false;
  key = (key ^ (static_cast<std::uint64_t>(w) << 40) ^ (static_cast<std::uint64_t>(h) << 20)) * 0x9E3779B97F4A7C15ull;

  Baked& b = impl->baked[owner];
  const std::int64_t frame = impl->framesRendered;
  if (!(b.texture && b.key == key)) {
    const bool steady = b.seenKey == key && b.seenFrame == frame - 1;
    if (b.seenFrame != frame || b.seenKey != key) {
      b.seenKey = key;
      b.seenFrame = frame;
    }
    if (!steady) return false;
    Pixels bitmap = MakeBitmap(w, h);
    if (!paint(bitmap) || bitmap.width != w || bitmap.height != h) return false;
    if (!b.texture || b.width != w || b.height != h) {
      if (b.texture) SDL_DestroyTexture(b.texture);
      b.texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
      if (!b.texture) return false;
      SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
      b.width = w;
      b.height = h;
    }
    SDL_UpdateTexture(b.texture, nullptr, bitmap.rgba.data(), w * 4);
    b.key = key;
    impl->stats.baked++;
  }
  b.lastUsed = frame;
  SDL_SetTextureColorMod(b.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(b.texture, Channel(alpha));
  // The software renderer truncates to whole pixels: a quarter pixel more lands the copy on exactly w × h output
  // pixels. Hardware renderers place it exactly.
  const float nudge = impl->software ? 0.25f : 0.f;
  const SDL_FRect dst{(x0 + nudge) / k, (y0 + nudge) / k, (w + nudge) / k, (h + nudge) / k};
  SDL_RenderCopyF(impl->renderer, b.texture, nullptr, &dst);
  impl->stats.bakedDraws++;
  return true;
}

// --- Drawing state -------------------------------------------------------------------------------------------------

float RenderContext::Opacity() const { return impl->Alpha(); }

void RenderContext::PushOpacity(float multiplier) {
  if (!std::isfinite(multiplier)) multiplier = 1;
  impl->opacity.push_back(impl->Alpha() * std::clamp(multiplier, 0.f, 1.f));
}

void RenderContext::PopOpacity() {
  if (impl->opacity.size() > 1) impl->opacity.pop_back();
}

void RenderContext::PushClip(const ScreenRect& rect) {
  ScreenRect r = rect.Finite() ? rect : ScreenRect{};
  if (!impl->clips.empty()) r = r.Intersect(impl->clips.back());
  impl->clips.push_back(r);
  impl->ApplyClip();
}

void RenderContext::PopClip() {
  if (impl->clips.empty()) return;
  impl->clips.pop_back();
  impl->ApplyClip();
}

bool RenderContext::ClipActive() const { return !impl->clips.empty(); }

ScreenRect RenderContext::CurrentClip() const {
  if (impl->clips.empty())
    return {0, 0, static_cast<float>(impl->options.referenceWidth), static_cast<float>(impl->options.referenceHeight)};
  return impl->clips.back();
}

void RenderContext::SetWorldView(const WorldView& view) {
  impl->view = view;
  if (!(impl->view.orthographicSize > 0) || !std::isfinite(impl->view.orthographicSize))
    impl->view.orthographicSize = 5;
}

const WorldView& RenderContext::GetWorldView() const { return impl->view; }

float RenderContext::WorldUnitInReference() const {
  return static_cast<float>(impl->options.referenceHeight) / (2 * impl->view.orthographicSize);
}

Vec2 RenderContext::WorldToReference(Vec2 world) const {
  const float k = WorldUnitInReference();
  return {impl->options.referenceWidth * 0.5f + (world.x - impl->view.center.x) * k,
          impl->options.referenceHeight * 0.5f - (world.y - impl->view.center.y) * k};
}

int RenderContext::AddPreDrawCallback(std::function<void()> callback) {
  impl->preDraw.push_back({impl->nextPreDrawId, std::move(callback)});
  return impl->nextPreDrawId++;
}

void RenderContext::RemovePreDrawCallback(int id) {
  for (auto& c : impl->preDraw)
    if (c.id == id) c.fn = nullptr;
}

const RenderStats& RenderContext::LastFrameStats() const { return impl->stats; }

void RenderContext::Present() { SDL_RenderPresent(impl->renderer); }

// --- Reading back ------------------------------------------------------------------------------------------------

Pixels RenderContext::ReadPixels() {
  Pixels out;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(impl->renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::Error("Reading the frame failed: {}", SDL_GetError());
    return out;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Without the logical size the read covers the whole output, letterbox bars included.
  SDL_RenderSetLogicalSize(impl->renderer, 0, 0);
  int rc = SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
  impl->ApplyLogicalSize();
  if (rc != 0) {
    log::Error("Reading the frame failed: {}", SDL_GetError());
    return Pixels{};
  }
  return out;
}

bool RenderContext::SavePng(const std::filesystem::path& path) {
  Pixels pixels = ReadPixels();
  return !pixels.Empty() && engine::SavePng(pixels, path);
}

void RenderContext::SaveScreenshotOnQuit(std::filesystem::path path) {
  impl->quitScreenshot = std::move(path);
  impl->quitScreenshotWritten.reset();
}

std::optional<bool> RenderContext::QuitScreenshotWritten() const { return impl->quitScreenshotWritten; }

// --- Facts -------------------------------------------------------------------------------------------------------

const std::string& RenderContext::RendererName() const { return impl->rendererName; }
std::uint32_t RenderContext::WindowId() const { return SDL_GetWindowID(impl->window); }
bool RenderContext::SoftwareRenderer() const { return impl->software; }
bool RenderContext::Headless() const { return impl->options.headless; }
int RenderContext::ReferenceWidth() const { return impl->options.referenceWidth; }
int RenderContext::ReferenceHeight() const { return impl->options.referenceHeight; }

int RenderContext::OutputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl->renderer, &w, &h);
  return w;
}

int RenderContext::OutputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl->renderer, &w, &h);
  return h;
}

float RenderContext::OutputScale() const {
  const float sx = static_cast<float>(OutputWidth()) / impl->options.referenceWidth;
  const float sy = static_cast<float>(OutputHeight()) / impl->options.referenceHeight;
  return std::min(sx, sy);
}

Vec2 RenderContext::OutputToReference(Vec2 output) const {
  const float k = OutputScale();
  if (!(k > 0)) return {};
  const float offX = (OutputWidth() - impl->options.referenceWidth * k) / 2;
  const float offY = (OutputHeight() - impl->options.referenceHeight * k) / 2;
  return {(output.x - offX) / k, (output.y - offY) / k};
}

Vec2 RenderContext::WindowToReference(Vec2 window) const {
  float x = 0, y = 0;
  SDL_RenderWindowToLogical(impl->renderer, static_cast<int>(window.x), static_cast<int>(window.y), &x, &y);
  return {x, y};
}

}  // namespace engine
