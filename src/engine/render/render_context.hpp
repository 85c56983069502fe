// The window and the 2D renderer of the platform layer. One RenderContext exists at a time; it owns SDL's
// initialisation, the window and the SDL renderer, and draws in reference units: a portrait 1080 × 1920 space
// (origin top-left, y down) scaled to the window with letterboxing, so the window may be resized freely.
//
// Attached to an Engine it takes part in every frame: at Stage::EarlyUpdate it polls the window's events (close →
// Engine::Quit, minimise/restore → application pause, focus gained/lost → application focus); at Stage::Render it
// clears, draws every active Drawable of the loaded scenes in tree order (active scene first, then the persistent
// scene, so persistent overlays stay on top), writes the quit screenshot if this is the last frame, and presents.
//
// Drawing on demand: inside a frame the drawing calls are recorded, not drawn. When the frame's record is the same
// as the last presented one (same commands, same pictures, same output size), nothing is drawn or presented and the
// window keeps its picture; the engine's loop then waits for input, posted work or the next tick instead of
// drawing. So anything that changes what a drawable draws (a node moved, a colour, a text, a tween, an animation,
// a texture's pixels) shows in the next frame without anyone marking anything, and an unchanged screen costs only
// its walk. Window exposure, resizes and Engine::RequestRedraw draw the next frame in any case; so does the quit
// screenshot. Pictures are uploaded once per change: textures when their version moves, glyph pages only in the
// regions that got new glyphs. On the software renderer, where every drawn frame is painted pixel by pixel, a world
// pass whose part of the record holds still for two walks is drawn once into a kept picture of the output's size and
// then copied whole (one opaque copy) under the changing interface; stretched texture parts of one colour become
// fills, and copies reaching past the output are cut to what it shows.
//
// Drawing state: every colour's alpha is multiplied by the current opacity (the product of the DrawGroups above
// the drawable being drawn), and drawing is clipped to the current clip rectangle. World drawables map world
// points through WorldToReference (the main camera's view). Textures and the glyph atlas pages are uploaded on
// first use and again only when their version changed; copies of textures that are gone are released.
// Bad input never crashes: empty or non-finite rectangles and points, missing textures and empty layouts draw
// nothing.
//
// Headless runs use SDL's offscreen video driver, the software renderer and the dummy audio driver: no display
// is needed, and ReadPixels/SavePng show exactly what a window would. SDL installs no signal handlers: the
// program that owns the loop decides what SIGINT/SIGTERM do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/geometry.hpp"
#include "engine/render/pixels.hpp"
#include "engine/render/texture.hpp"

union SDL_Event;

namespace engine::text {
struct TextLayout;
class GlyphAtlas;
}  // namespace engine::text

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
  // Software renderer: scaled, blended copies are drawn by the renderer's own loop straight into the output (off:
  // through SDL, which stretches each into a picture of its size first; for comparisons and benchmarks).
  bool ownScaledBlend = true;
  // Software renderer: a frame that changes a few drawables draws only the rectangle around them (see RenderStats::
  // partial; off: every drawn frame is drawn whole, for comparisons).
  bool drawChangesOnly = true;
};

// What the world pass sees: the view centre and half the view height, in world units.
struct WorldView {
  Vec2 center;
  float orthographicSize = 5;
};

// Counters of the last RenderFrame, for tests and benchmarks.
struct RenderStats {
  int drawables = 0;             // Draw calls made on components
  int worldDrawables = 0;        // of which in the world pass
  int textureUploads = 0;        // textures or atlas pages (re)uploaded
  int texturesResident = 0;      // GPU copies kept
  int baked = 0;                 // pictures baked into bitmaps
  int bakedDraws = 0;            // pictures copied from their bitmaps
  int textureCreates = 0;        // GPU textures created (new images, resampled copies, bakes of a new size, pages)
  int uploadedPixels = 0;        // pixels sent to GPU textures
  int commands = 0;              // drawing commands the frame recorded
  int ownScaledBlends = 0;       // scaled, blended copies drawn by the renderer's own loop (see ownScaledBlend)
  bool presented = false;        // false: nothing visible changed, so the frame was neither drawn nor presented
  bool worldLayerDrawn = false;  // the world pass was drawn into the kept world layer this frame
  bool worldFromLayer = false;   // the world pass was copied from the kept world layer
  // A drawn frame that drew only the rectangle around what changed (the rest of the output kept its picture), and
  // that rectangle's area in output pixels; 0 when the whole frame was drawn.
  bool partial = false;
  int damagedPixels = 0;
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
  // A part of a texture (source empty: all of it) stretched over destination, colour-multiplied by tint.
  void DrawTexture(const Texture& texture, const PixelRect& source, const ScreenRect& destination, Color tint,
                   bool flipX = false, bool flipY = false);
  // Triangles (three indices each); texture null: flat colours.
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
  // A laid-out text; glyphs come from the atlas (whose pages are uploaded as textures when they changed).
  // boxToReference maps the layout's box coordinates (pixels, y down) to reference units.
  void DrawText(const text::TextLayout& layout, text::GlyphAtlas& atlas, Color color, const Affine2D& boxToReference);
  void Present();

  // --- Baked pictures
  // A picture that its owner paints once, on the CPU, into a transparent bitmap of its exact output size (pixels),
  // kept while `key` (and the size) stays the same and copied pixel for pixel from then on, under the current opacity
  // and clip. A new key is baked only once it was asked for in two frames running; until then, and whenever the
  // painter declines (returns false), DrawBaked returns false and the caller draws the ordinary way. So pictures that
  // change every frame are never baked, and still ones cost one copy. Bitmaps not used for a while are released.
  // A picture that keeps changing (a counter) is baked only once it has held still for a while, and a frame bakes
  // a bounded number of pixels, the rest waiting for the next frames.
  // For drawing on demand the frame's record holds the picture by owner, key and place: what the caller draws the
  // ordinary way after a declined call, until its Draw returns or it calls DrawBaked again, counts as that same
  // picture. So everything such a picture shows must be in its key.
  using Painter = std::function<bool(Pixels& bitmap)>;
  bool DrawBaked(const void* owner, std::uint64_t key, const ScreenRect& destination, const Painter& paint);

  // --- Drawing state (set by the tree walk; drawables may read it, and may push and pop in pairs)
  float Opacity() const;
  void PushOpacity(float multiplier);
  void PopOpacity();
  void PushClip(const ScreenRect& rect);  // intersects with the current clip
  void PopClip();
  bool ClipActive() const;
  ScreenRect CurrentClip() const;
  void SetWorldView(const WorldView& view);
  const WorldView& GetWorldView() const;
  // A world point (y up) to reference units (y down) through the world view.
  Vec2 WorldToReference(Vec2 world) const;
  float WorldUnitInReference() const;
  // Called at the start of every RenderFrame, before anything is drawn (layout, meshes). The id removes it.
  int AddPreDrawCallback(std::function<void()> callback);
  void RemovePreDrawCallback(int id);
  const RenderStats& LastFrameStats() const;
  // Bytes of the pixel copies the context keeps (textures as uploaded, resampled copies, bakes, glyph pages, the
  // world layer), counted at 4 bytes a pixel.
  std::int64_t KeptCopyBytes() const;
  // Releases now (not at the next periodic sweep) the copies of textures that are gone and the resampled copies and
  // bakes not drawn for a while.
  void ReleaseUnusedCopies();
  // Frames drawn and presented, and frames found unchanged (neither drawn nor presented), since the context began.
  std::int64_t PresentedFrames() const;
  std::int64_t UnchangedFrames() const;
  // Draws and presents the next frame even if nothing changed.
  void RequestRedraw();

  // --- Reading back what was drawn (between drawing and Present, or after a frame: an unchanged frame shows the
  // picture last presented)
  // The whole output, letterbox bars included, in output pixels.
  Pixels ReadPixels();
  bool SavePng(const std::filesystem::path& path);
  // The frame during which the engine's quit is requested is written to path before it is presented.
  void SaveScreenshotOnQuit(std::filesystem::path path);
  // Empty until the quit screenshot was attempted; then whether it was written.
  std::optional<bool> QuitScreenshotWritten() const;

  // --- Facts
  const std::string& RendererName() const;
  // The window's id in SDL's events (window events name their window by it).
  std::uint32_t WindowId() const;
  bool SoftwareRenderer() const;
  bool Headless() const;
  int ReferenceWidth() const;
  int ReferenceHeight() const;
  // Output size in pixels (the window's drawable size).
  int OutputWidth() const;
  int OutputHeight() const;
  // Output pixels per reference unit (the letterbox scale).
  float OutputScale() const;
  // A point in output pixels (window drawable pixels) to reference units, through the letterbox.
  Vec2 OutputToReference(Vec2 output) const;
  // A point in window coordinates (what mouse events report) to reference units.
  Vec2 WindowToReference(Vec2 window) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
