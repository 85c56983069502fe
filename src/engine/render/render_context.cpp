#include "engine/render/render_context.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/window_events.hpp"

namespace engine {
namespace {

RenderContext* current = nullptr;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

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

  void SetColor(Color c) {
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
  }
  void ApplyLogicalSize() { SDL_RenderSetLogicalSize(renderer, options.referenceWidth, options.referenceHeight); }
  void Destroy() {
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

void DrawTree(Node& node, RenderContext& context) {
  if (!node.ActiveInHierarchy() || node.DestroyRequested()) return;
  // Indexes, not iterators: a Draw may add components or children.
  for (size_t i = 0; i < node.Components().size(); ++i) {
    auto* drawable = dynamic_cast<Drawable*>(node.Components()[i].get());
    if (!drawable || !drawable->IsActiveAndEnabled() || drawable->DestroyRequested()) continue;
    try {
      drawable->Draw(context);
    } catch (const std::exception& e) {
      log::Error("Drawing a component on '{}' failed: {}", node.Name(), e.what());
    }
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) DrawTree(*node.GetChild(i), context);
}

void DrawScene(const Scene* scene, RenderContext& context) {
  if (!scene) return;
  for (size_t i = 0; i < scene->Roots().size(); ++i) DrawTree(*scene->Roots()[i], context);
}

}  // namespace

void RenderContext::RenderFrame(Engine& engine) {
  Clear(impl->options.clearColor);
  DrawScene(engine.ActiveScene(), *this);
  DrawScene(&engine.PersistentScene(), *this);
  if (engine.QuitRequested() && !impl->quitScreenshot.empty() && !impl->quitScreenshotWritten) {
    impl->quitScreenshotWritten = SavePng(impl->quitScreenshot);
    if (*impl->quitScreenshotWritten) log::Info("Screenshot written to '{}'", impl->quitScreenshot.string());
  }
  Present();
}

// --- Drawing -----------------------------------------------------------------------------------------------------

void RenderContext::Clear(Color color) {
  impl->SetColor(color);
  SDL_RenderClear(impl->renderer);
}

void RenderContext::FillRect(const ScreenRect& rect, Color color) {
  if (rect.width <= 0 || rect.height <= 0) return;
  impl->SetColor(color);
  SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderFillRectF(impl->renderer, &r);
}

void RenderContext::DrawRect(const ScreenRect& rect, Color color, float thickness) {
  float t = std::min({thickness, rect.width / 2, rect.height / 2});
  if (t <= 0) return;
  FillRect({rect.x, rect.y, rect.width, t}, color);
  FillRect({rect.x, rect.y + rect.height - t, rect.width, t}, color);
  FillRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
  FillRect({rect.x + rect.width - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void RenderContext::FillConvexPolygon(std::span<const Vec2> points, Color color) {
  if (points.size() < 3) return;
  const SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(points.size());
  for (const Vec2& p : points) vertices.push_back({{p.x, p.y}, c, {0, 0}});
  std::vector<int> indices;
  indices.reserve((points.size() - 2) * 3);
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  SDL_RenderGeometry(impl->renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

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

}  // namespace engine
