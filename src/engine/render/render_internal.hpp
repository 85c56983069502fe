// The inside of RenderContext, shared by the files that each do one of its jobs: the window and its event pump
// (render_context.cpp, render_events.cpp), the frame's tree walk (render_frame.cpp), the drawing primitives and
// their command list (render_commands.cpp), texture and glyph-page uploads (texture_upload.cpp), baked pictures
// (baked_drawing.cpp), the kept world layer (world_layer.cpp), uniform texture parts (uniform_regions.cpp) and
// reading back (read_back.cpp). Not part of the renderer's interface.
//
// During a frame the primitives do not draw at once: they append commands to the frame's list and fold them into
// the frame's hash. Once the tree walk is done, the list is played to SDL and presented only when its hash differs
// from the last presented frame's (or a redraw was asked for); otherwise the window keeps showing the same picture.
// Outside a frame (tests drawing by hand) each command is played at once.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_context.hpp"
#include "engine/text/glyph_atlas.hpp"

namespace engine {

class Drawable;

namespace render_detail {

// NaN reads as 0.
inline Uint8 Channel(float v) {
  return static_cast<Uint8>(v > 0 ? (v >= 1 ? 255 : static_cast<int>(v * 255.f + 0.5f)) : 0);
}
inline SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// A 64-bit running hash of what a frame draws.
struct FrameHash {
  std::uint64_t value = 0xcbf29ce484222325ull;
  void Mix(std::uint64_t v) {
    value ^= v + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    value *= 0x100000001b3ull;
  }
  void MixFloat(float f);
  void MixBytes(const void* data, size_t size);
};

struct Command {
  enum class Kind : std::uint8_t { Clear, Clip, Fill, Copy, Geometry };
  Kind kind = Kind::Fill;
  bool clipOn = false;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Texture* texture = nullptr;
  SDL_Color color{};
  SDL_FRect dst{};  // Fill, Copy: reference units
  SDL_Rect src{};   // Copy: texels; Clip: reference units
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

struct GpuTexture {
  SDL_Texture* texture = nullptr;
  std::uint64_t version = 0;
  int width = 0, height = 0;
  bool opaque = false;
  std::int64_t usedInWalk = -1;
  std::weak_ptr<const bool> life;
  const Texture* source = nullptr;  // valid while life is
  bool lent = false;                // its pixels are on loan to this copy
  std::int64_t uploadedWalk = -1, takenBackWalk = -1000000;
};

// How often something changed lately: what changes often is not worth keeping as a still copy until it has held
// still for a while.
struct ChangeRate {
  int recent = 0;
  std::int64_t last = -1000;
  void Note(std::int64_t frame) {
    if (frame - last > 60) recent = 0;
    ++recent;
    last = frame;
  }
  // Frames a new state must hold before a still copy of it is made.
  int FramesNeeded(std::int64_t frame) const { return recent >= 3 && frame - last <= 60 ? 12 : 1; }
};

// A texture kept resampled to one size it is shown at, so the software renderer copies it without scaling.
struct ScaledCopy {
  SDL_Texture* texture = nullptr;
  std::uint64_t version = 0;  // of the source texture when it was resampled
  std::uint64_t seenVersion = 0;
  std::int64_t seenWalk = -10, stillSince = 0, lastUsed = 0, usedInWalk = -1;
  bool opaque = false;
  std::weak_ptr<const bool> life;
};

struct ScaledKey {
  std::uint64_t texture;
  int width, height;
  bool operator==(const ScaledKey&) const = default;
};

struct ScaledKeyHash {
  size_t operator()(const ScaledKey& k) const {
    return std::hash<std::uint64_t>{}(k.texture * 0x9e3779b97f4a7c15ull ^ (static_cast<std::uint64_t>(k.width) << 32 |
                                                                           static_cast<std::uint32_t>(k.height)));
  }
};

struct Baked {
  SDL_Texture* texture = nullptr;
  std::uint64_t key = 0;  // what the texture shows
  int width = 0, height = 0;
  std::uint64_t seenKey = 0;
  std::int64_t seenFrame = -10;
  std::int64_t stillSince = 0;  // the first of the frames running that asked for seenKey
  std::int64_t lastUsed = 0;
  std::int64_t usedInWalk = -1;
  render_detail::ChangeRate changes;
  bool empty = false;  // every pixel transparent: nothing to copy
  SDL_Rect opaque{};   // a band of fully opaque pixels inside, copied without blending (empty: none)
};

struct AtlasPageTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  std::uint64_t version = 0;
  std::int64_t usedInWalk = -1;
};

// What the tree walk found for one frame.
struct DrawItem {
  Drawable* drawable;
  float alpha;
  int clip;  // index into the frame's clips, -1: none
  int order;
};

}  // namespace render_detail

struct RenderContext::Impl {
  using Command = render_detail::Command;

  RenderOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string rendererName;
  std::string videoDriver;
  bool software = false;
  std::uint32_t textureFormat = SDL_PIXELFORMAT_ARGB8888;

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
  std::unordered_map<std::uint64_t, render_detail::GpuTexture> textures;
  std::unordered_map<render_detail::ScaledKey, render_detail::ScaledCopy, render_detail::ScaledKeyHash> scaled;
  struct ShownSize {
    int width = 0, height = 0;
    std::int64_t walk = -10;
    render_detail::ChangeRate changes;
  };
  std::unordered_map<std::uint64_t, ShownSize> shownSizes;  // by texture id: the size it was last resampled for
  std::unordered_map<const text::GlyphAtlas*, std::vector<render_detail::AtlasPageTexture>> atlasPages;
  std::unordered_map<const void*, render_detail::Baked> baked;
  // Textures replaced while this frame's list still uses them: destroyed once the list was played.
  std::vector<SDL_Texture*> retired;
  struct Callback {
    int id;
    std::function<void()> fn;
  };
  std::vector<Callback> preDraw;
  int nextPreDrawId = 1;
  RenderStats stats;
  std::int64_t framesRendered = 0;  // frames walked (drawn or found unchanged)
  std::int64_t presentedFrames = 0, skippedFrames = 0;

  // The frame's command list.
  bool recording = false;
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  render_detail::FrameHash hash;
  // Set while a drawable draws the ordinary way after a declined DrawBaked: its commands are recorded but not
  // hashed, because the baked call already put the picture's key in the hash.
  bool hashPaused = false;
  std::uint64_t presentedHash = 0;
  bool presentedOnce = false;

  // Drawing only what changed (damage.cpp). The list is cut into segments, one per drawable (plus the clear): each
  // with the hash of what it recorded and the rectangle it covers. Where the output keeps its picture and the frame's
  // segments are the last presented frame's but for a few, only the rectangle around the changed ones (as they were
  // and as they are) is drawn again, every command reaching into it played clipped to it.
  struct Segment {
    std::uint64_t hash = 0;
    SDL_FRect bounds{};         // reference units; empty: draws nothing (a clip alone)
    size_t end = 0;             // the command after its last
    std::uint64_t through = 0;  // the frame's hash once it was recorded: what the list up to its end draws
  };
  std::vector<SDL_FRect> commandBounds;  // per command; empty for clips
  std::vector<Segment> segments, presentedSegments;
  render_detail::FrameHash segmentHash;
  size_t segmentStart = 0;
  void BeginSegment();  // closes the open segment (if it recorded anything) and opens the next
  // What a frame that differs from the presented one must draw: all of it, the rectangles (whole reference units,
  // apart) filled in, or nothing, when every changed drawable draws nothing on screen now and did not before (a
  // zero-sized bar, a picture moving outside the screen).
  enum class Redraw { Whole, Rects, Nothing };
  Redraw Damage(int width, int height, std::vector<SDL_Rect>& rects) const;
  void PlayDamage(const std::vector<SDL_Rect>& rects);
  std::vector<SDL_Rect> damageRects;
  bool damageOn = false;
  SDL_Rect damageClip{};
  bool redrawNeeded = true;  // the window lost its picture (resize, exposure) or a redraw was asked for
  int presentedWidth = 0, presentedHeight = 0;
  // Whether the output still holds the last presented picture (the software renderer draws into the window's
  // surface, which keeps it; a GPU back buffer does not).
  bool OutputRetained() const { return software; }

  // The world pass kept as a picture (world_layer.cpp): commands [0, worldEnd) of the frame's list are the clear
  // and the world drawables, and worldHash is the frame's hash once they were recorded, so it says what they draw.
  size_t worldEnd = 0;
  std::uint64_t worldHash = 0;
  struct WorldLayer {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // What the texture holds: commands [0, end) of a list whose hash through them was `shows`. That is the whole
    // world pass or the part of it before the drawables that move (clouds drifting over a map that holds still).
    std::uint64_t shows = 0;
    size_t end = 0;
    bool valid = false;
    std::vector<std::uint64_t> lastWalkThroughs;  // the world segments' hashes in the last walk, and which walk
    std::int64_t lastWalk = -10;
    size_t lastStill = 0;  // how many world segments, from the first, held still in the last walk
  } worldLayer;
  size_t worldSegments = 0;  // how many of the frame's segments are the world pass's
  // Where the frame's list goes on from the kept layer (0: the layer does not hold a part of this frame's world).
  size_t LayerResumes() const;
  void NoteWalk();  // the walk was compared with the picture shown (drawn, partly drawn or taken as shown)
  // Plays the frame's list; on the software renderer a world that holds still is drawn once into the world layer
  // and then copied from it whole (one opaque copy) instead of being drawn again under every change above it.
  void PlayFrame();
  bool DrawWorldLayer(int width, int height, const Segment& through);
  void ReleaseWorldLayer();

  // Scratch space reused every frame.
  std::vector<render_detail::DrawItem> worldItems, screenItems;
  std::vector<ScreenRect> frameClips;
  std::vector<std::uint8_t> uploadScratch;
  void ReleaseLargeScratch();
  std::vector<SDL_Vertex> scratchVertices;
  std::vector<int> scratchIndices;
  struct PlacedGlyph {
    const text::AtlasGlyph* glyph;
    float x, y;  // top-left in box pixels
  };
  std::vector<PlacedGlyph> placed;

  void ApplyLogicalSize() { SDL_RenderSetLogicalSize(renderer, options.referenceWidth, options.referenceHeight); }
  float Alpha() const { return opacity.back(); }
  void ApplyClip();
  bool ClippedAway() const { return !clips.empty() && clips.back().Empty(); }
  float Scale() const;

  // --- Commands (render_commands.cpp)
  void Submit(Command c, std::uint64_t content = 0);
  // Triangles; on the software renderer, pairs that make an axis-aligned rectangle become copies or fills (far
  // cheaper there than triangles). source: the engine texture behind `texture`, if any (null for glyph pages).
  void SubmitGeometry(SDL_Texture* texture, const Texture* source, std::uint64_t content, const SDL_Vertex* v,
                      int vertexCount, const int* idx, int indexCount, int textureWidth, int textureHeight);
  // A copy of a part (texels, fractions allowed) of a texture over dst (reference units). On the software renderer
  // it lands on whole output pixels and, for an engine texture shown at a steady size, comes from a copy resampled
  // to that size, so it is copied without scaling.
  void SubmitCopy(SDL_Texture* texture, const Texture* source, std::uint64_t content, SDL_FRect src, SDL_FRect dst,
                  SDL_Color tint, SDL_RendererFlip flip, bool opaque);
  // Cuts a copy that reaches past the output (reference units; src in texels) to what the output shows of it,
  // keeping its scale: the software renderer scales a copy that crosses the output's edge through a temporary
  // picture of its whole size. False: nothing of it is on the output.
  bool CropToOutput(SDL_FRect& src, SDL_FRect& dst, float k) const;
  void Play(const Command& c);
  // A scaled, blended copy drawn by our own loop into the window's surface (scaled_blend.cpp); false where it does
  // not apply (another target, letterbox bars, a texture it cannot read), and SDL draws it.
  bool PlayScaledBlend(const Command& c);
  std::vector<std::uint32_t> blendScratch;
  std::vector<std::int32_t> blendColumns;
  void PlayAll();
  void BeginList();

  // --- Uniform parts of textures (uniform_regions.cpp)
  // Whether every texel of `area` of the texture has the same value, and which: a stretched copy of such a part (the
  // middle of a sliced panel) is a fill, far cheaper on the software renderer than a scaled copy.
  std::optional<Rgba> UniformRegion(const Texture& t, const SDL_Rect& area);
  // The same question asked of a copy of textureFormat (a software renderer's streaming texture).
  std::optional<Rgba> UniformInCopy(SDL_Texture* texture, const SDL_Rect& area);
  struct RegionKey {
    std::uint64_t texture, version;
    int x, y, w, h;
    bool operator==(const RegionKey&) const = default;
  };
  struct RegionKeyHash {
    size_t operator()(const RegionKey& k) const {
      std::uint64_t h = k.texture * 0x9e3779b97f4a7c15ull ^ k.version;
      for (int v : {k.x, k.y, k.w, k.h}) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ull;
      return static_cast<size_t>(h);
    }
  };
  std::unordered_map<RegionKey, std::optional<Rgba>, RegionKeyHash> uniformRegions;

  // --- Uploads (texture_upload.cpp)
  SDL_Texture* Upload(const Texture& t);
  const render_detail::GpuTexture* Resident(const Texture& t) const;
  SDL_Texture* UploadAtlasPage(text::GlyphAtlas& atlas, size_t page);
  // The texture resampled to width × height, once it was asked for in two frames running; null until then.
  render_detail::ScaledCopy* ScaledVersion(const Texture& t, int width, int height);
  std::int64_t textureCreates = 0;
  long bakedPixelsThisWalk = 0, resampledPixelsThisWalk = 0;
  SDL_Texture* CreateTexture(int width, int height);
  // Copies straight-alpha RGBA rows into a texture of textureFormat.
  void UpdateTexture(SDL_Texture* texture, const SDL_Rect* area, const std::uint8_t* rgba, int pitch);
  void Retire(SDL_Texture* texture);
  void DestroyRetired();
  void SweepTextures();
  void ReleaseAll();
  // --- Pixels on loan (lent_pixels.cpp)
  // Takes over the pixels of textures whose copy is current (software renderer), after this frame's reads.
  void LendCurrentPixels();
  // Gives a texture's lent pixels back before its copy goes.
  void EndLoan(render_detail::GpuTexture& g);
  Pixels ReadCopy(SDL_Texture* texture, int width, int height);
  void Destroy();
};

}  // namespace engine
