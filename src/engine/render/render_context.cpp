#include "engine/render/render_context.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {
namespace {
RenderContext* current = nullptr;
}  // namespace

void RenderContext::Impl::ApplyClip() {
  Command cmd;
  cmd.kind = Command::Kind::Clip;
  if (clips.empty()) {
    Submit(cmd);
    return;
  }
  const ScreenRect& c = clips.back();
  // Whole reference units, rounded outward so a clip never eats a row of the content it frames.
  int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  int x1 = static_cast<int>(std::ceil(c.x + c.width)), y1 = static_cast<int>(std::ceil(c.y + c.height));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // an empty clip shows nothing (SDL reads 0×0 as "no clip")
  cmd.clipOn = true;
  cmd.src = r;
  Submit(cmd);
}

float RenderContext::Impl::Scale() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return std::min(static_cast<float>(w) / options.referenceWidth, static_cast<float>(h) / options.referenceHeight);
}

void RenderContext::Impl::Destroy() {
  ReleaseAll();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  renderer = nullptr;
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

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
  impl->videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  if (!options.headless && (impl->videoDriver == "offscreen" || impl->videoDriver == "dummy"))
    log::Warning("No display is available: the window is drawn offscreen, where nobody sees it");
  log::Info("Renderer '{}' on video driver '{}': window {}x{}, output {}x{}, reference {}x{}", impl->rendererName,
            impl->videoDriver, options.windowWidth, options.windowHeight, OutputWidth(), OutputHeight(),
            options.referenceWidth, options.referenceHeight);
}

RenderContext::~RenderContext() {
  Detach();
  impl->Destroy();
  current = nullptr;
}

RenderContext* RenderContext::Current() { return current; }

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

void RenderContext::ReleaseUnusedCopies() {
  // Copies this frame's list still draws are never among them: their textures are alive and were just used.
  impl->SweepTextures();
}

std::int64_t RenderContext::KeptCopyBytes() const {
  const auto bytes = [](int width, int height) { return static_cast<std::int64_t>(width) * height * 4; };
  std::int64_t total = impl->worldLayer.texture ? bytes(impl->worldLayer.width, impl->worldLayer.height) : 0;
  for (const auto& [id, g] : impl->textures) total += bytes(g.width, g.height);
  for (const auto& [key, s] : impl->scaled)
    if (s.texture) total += bytes(key.width, key.height);
  for (const auto& [owner, b] : impl->baked)
    if (b.texture) total += bytes(b.width, b.height);
  for (const auto& [atlas, pages] : impl->atlasPages)
    for (const auto& p : pages)
      if (p.texture) total += bytes(p.width, p.height);
  return total;
}
std::int64_t RenderContext::PresentedFrames() const { return impl->presentedFrames; }
std::int64_t RenderContext::UnchangedFrames() const { return impl->skippedFrames; }
void RenderContext::RequestRedraw() { impl->redrawNeeded = true; }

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

float RenderContext::OutputScale() const { return impl->Scale(); }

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
