// The window and the 2D renderer of the platform layer. One RenderContext exists at a time; it owns SDL's
// initialisation, the window and the SDL renderer, and draws in reference units: a portrait 1080 × 1920 space
// (origin top-left, y down) scaled to the window with letterboxing, so the window may be resized freely.
//
// Attached to an Engine it takes part in every frame: at Stage::EarlyUpdate it polls the window's events (close →
// Engine::Quit, minimise/restore → application pause, focus gained/lost → application focus); at Stage::Render it
// clears, draws every active Drawable of the loaded scenes in tree order (active scene first, then the persistent
// scene, so persistent overlays stay on top), writes the quit screenshot if this is the last frame, and presents.
//
// Headless runs use SDL's offscreen video driver, the software renderer and the dummy audio driver: no display
// is needed, and ReadPixels/SavePng show exactly what a window would. SDL installs no signal handlers: the
// program that owns the loop decides what SIGINT/SIGTERM do.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/pixels.hpp"

union SDL_Event;

namespace engine {

class Engine;

struct RenderOptions {
  std::string title;
  int windowWidth = 540;
  int windowHeight = 960;
  int referenceWidth = 1080;
  int referenceHeight = 1920;
  bool resizable = true;
  bool headless = false;
  Color clearColor{0, 0, 0, 1};  // also fills the letterbox bars
};

// A rectangle in reference units.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class RenderContext {
 public:
  // Throws std::runtime_error with SDL's reason when the video system, window or renderer cannot be created.
  explicit RenderContext(const RenderOptions& options);
  ~RenderContext();  // detaches from its engine if that engine still exists
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  static RenderContext* Current();

  // --- Frame participation
  void Attach(Engine& engine);
  void Detach();
  // Hands every pending window event to the engine (and to the raw listeners).
  void PollEvents(Engine& engine);
  // Clear, draw the scenes' Drawables, quit screenshot, present.
  void RenderFrame(Engine& engine);

  // Raw SDL events for platform modules that need them (input). The returned id removes the listener.
  int AddEventListener(std::function<void(const SDL_Event&)> listener);
  void RemoveEventListener(int id);

  // --- Drawing, in reference units. Colours are straight alpha, blended over what is below.
  void Clear(Color color);
  void FillRect(const ScreenRect& rect, Color color);
  // An outline inside rect, thickness in reference units.
  void DrawRect(const ScreenRect& rect, Color color, float thickness = 4);
  // A convex polygon, points in order (either winding).
  void FillConvexPolygon(std::span<const Vec2> points, Color color);
  void Present();

  // --- Reading back what was drawn (between drawing and Present)
  // The whole output, letterbox bars included, in output pixels.
  Pixels ReadPixels();
  bool SavePng(const std::filesystem::path& path);
  // The frame during which the engine's quit is requested is written to path before it is presented.
  void SaveScreenshotOnQuit(std::filesystem::path path);
  // Empty until the quit screenshot was attempted; then whether it was written.
  std::optional<bool> QuitScreenshotWritten() const;

  // --- Facts
  const std::string& RendererName() const;
  bool SoftwareRenderer() const;
  bool Headless() const;
  int ReferenceWidth() const;
  int ReferenceHeight() const;
  // Output size in pixels (the window's drawable size).
  int OutputWidth() const;
  int OutputHeight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
