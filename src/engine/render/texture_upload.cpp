// GPU copies of what is drawn: engine textures (uploaded when their version moved), copies of them resampled to the
// size they are shown at (software renderer), and glyph pages (uploaded only in the regions that got new glyphs).
// A texture that this frame's list already uses is never changed under it: a new one takes its place and the old
// one is destroyed once the list was played.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/log/log.hpp"
#include "engine/render/bitmap.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"
#include "engine/text/glyph_atlas.hpp"

namespace engine {
namespace {

bool Opaque(const Pixels& p) {
  for (size_t i = 3; i < p.rgba.size(); i += 4)
    if (p.rgba[i] != 255) return false;
  return !p.rgba.empty();
}

}  // namespace

SDL_Texture* RenderContext::Impl::CreateTexture(int width, int height) {
  // Streaming on the software renderer, where it costs nothing more: its texels can then be read in place by the
  // renderer's own scaled copies (scaled_blend.cpp).
  SDL_Texture* t = SDL_CreateTexture(renderer, textureFormat,
                                     software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  ++textureCreates;
  return t;
}

void RenderContext::Impl::UpdateTexture(SDL_Texture* texture, const SDL_Rect* area, const std::uint8_t* rgba,
                                        int pitch) {
  int w = 0, h = 0, access = 0;
  SDL_QueryTexture(texture, nullptr, &access, &w, &h);
  if (area) w = area->w, h = area->h;
  if (w <= 0 || h <= 0) return;
  stats.uploadedPixels += w * h;
  // A streaming texture (every texture of the software renderer) takes the converted pixels straight in: no copy
  // in between, and no scratch buffer the size of the largest picture ever uploaded kept for the rest of the run.
  void* target = nullptr;
  int targetPitch = 0;
  if (access == SDL_TEXTUREACCESS_STREAMING && SDL_LockTexture(texture, area, &target, &targetPitch) == 0) {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, textureFormat, target, targetPitch);
    SDL_UnlockTexture(texture);
    return;
  }
  uploadScratch.resize(static_cast<size_t>(w) * h * 4);
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, textureFormat, uploadScratch.data(), w * 4);
  SDL_UpdateTexture(texture, area, uploadScratch.data(), w * 4);
  ReleaseLargeScratch();
}

void RenderContext::Impl::ReleaseLargeScratch() {
  // A page or picture of a megabyte or more is rare: its scratch is not kept for the rest of the run.
  if (uploadScratch.capacity() > (1u << 20)) {
    uploadScratch.clear();
    uploadScratch.shrink_to_fit();
  }
}

void RenderContext::Impl::Retire(SDL_Texture* texture) {
  if (texture) retired.push_back(texture);
}

void RenderContext::Impl::DestroyRetired() {
  for (SDL_Texture* t : retired) SDL_DestroyTexture(t);
  retired.clear();
}

const render_detail::GpuTexture* RenderContext::Impl::Resident(const Texture& t) const {
  auto it = textures.find(t.Id());
  return it == textures.end() ? nullptr : &it->second;
}

SDL_Texture* RenderContext::Impl::Upload(const Texture& t) {
  if (t.Width() <= 0 || t.Height() <= 0) return nullptr;
  render_detail::GpuTexture& g = textures[t.Id()];
  if (g.texture && g.version == t.Version()) {
    g.usedInWalk = framesRendered;
    return g.texture;
  }
  const bool inUse = recording && g.usedInWalk == framesRendered;
  if (!g.texture || g.width != t.Width() || g.height != t.Height() || inUse) {
    EndLoan(g);
    if (inUse)
      Retire(g.texture);
    else if (g.texture)
      SDL_DestroyTexture(g.texture);
    g.texture = CreateTexture(t.Width(), t.Height());
    if (!g.texture) {
      log::Error("Texture '{}' ({}x{}) could not be created: {}", t.Name(), t.Width(), t.Height(), SDL_GetError());
      textures.erase(t.Id());
      return nullptr;
    }
    g.width = t.Width();
    g.height = t.Height();
  }
  UpdateTexture(g.texture, nullptr, t.GetPixels().rgba.data(), t.Width() * 4);
  g.version = t.Version();
  g.opaque = Opaque(t.GetPixels());
  g.life = t.LifeToken();
  g.source = &t;
  g.uploadedWalk = framesRendered;
  g.usedInWalk = framesRendered;
  stats.textureUploads++;
  return g.texture;
}

render_detail::ScaledCopy* RenderContext::Impl::ScaledVersion(const Texture& t, int width, int height) {
  constexpr long kLargest = 4096L * 4096;
  if (static_cast<long>(width) * height > kLargest) return nullptr;
  render_detail::ScaledCopy& s = scaled[{t.Id(), width, height}];
  if (s.texture && s.version == t.Version()) {
    s.lastUsed = framesRendered;
    s.usedInWalk = framesRendered;
    return &s;
  }
  // Only a size asked for in frames running is worth resampling: a size that changes every frame is not, and a
  // texture whose size keeps changing (a slow zoom) must hold one for a while first.
  ShownSize& shown = shownSizes[t.Id()];
  if (shown.walk != framesRendered && (shown.width != width || shown.height != height)) {
    if (shown.walk >= 0) shown.changes.Note(framesRendered);
    shown.width = width;
    shown.height = height;
  }
  shown.walk = framesRendered;
  if (s.seenWalk != framesRendered) {
    if (s.seenVersion != t.Version() || s.seenWalk != framesRendered - 1) s.stillSince = framesRendered;
    s.seenVersion = t.Version();
    s.seenWalk = framesRendered;
  }
  if (framesRendered - s.stillSince < shown.changes.FramesNeeded(framesRendered)) return nullptr;
  constexpr long kBudget = 64 * 1024;  // pixels resampled in one frame (one texture always may be)
  const long area = static_cast<long>(width) * height;
  if (resampledPixelsThisWalk > 0 && resampledPixelsThisWalk + area > kBudget) return nullptr;
  resampledPixelsThisWalk += area;
  Pixels bitmap = MakeBitmap(width, height);
  StretchBitmap(t.GetPixels(), {0, 0, t.Width(), t.Height()}, bitmap, {0, 0, width, height}, {1, 1, 1, 1});
  if (s.texture && s.usedInWalk == framesRendered)
    Retire(s.texture);
  else if (s.texture)
    SDL_DestroyTexture(s.texture);
  s.texture = CreateTexture(width, height);
  if (!s.texture) return nullptr;
  // Counted in the frame's created textures and uploaded pixels, not as an upload of the texture itself.
  UpdateTexture(s.texture, nullptr, bitmap.rgba.data(), width * 4);
  s.version = t.Version();
  s.opaque = Opaque(bitmap);
  s.life = t.LifeToken();
  s.lastUsed = framesRendered;
  s.usedInWalk = framesRendered;
  return &s;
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
  for (auto it = scaled.begin(); it != scaled.end();) {
    if (it->second.life.expired() ||
        (it->second.lastUsed < framesRendered - 120 && it->second.seenWalk < framesRendered - 120)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = scaled.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(shownSizes, [&](const auto& entry) { return entry.second.walk < framesRendered - 120; });
  // A picture still alive but not drawn for a while (a closed page, the match's art back in the menu) gives its copy
  // up too; drawn again, it is uploaded again.
  constexpr std::int64_t kIdleWalks = 90 * 20;
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.life.expired() || it->second.usedInWalk < framesRendered - kIdleWalks) {
      EndLoan(it->second);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  // So does a glyph page (one the atlas no longer has after it packed its glyphs again is never drawn): drawn
  // again, it is uploaded whole.
  for (auto it = atlasPages.begin(); it != atlasPages.end();) {
    for (render_detail::AtlasPageTexture& p : it->second) {
      if (p.texture && p.usedInWalk < framesRendered - kIdleWalks) {
        SDL_DestroyTexture(p.texture);
        p = {};
      }
    }
    if (std::all_of(it->second.begin(), it->second.end(), [](const auto& p) { return !p.texture; }))
      it = atlasPages.erase(it);
    else
      ++it;
  }
}

void RenderContext::Impl::ReleaseAll() {
  DestroyRetired();
  ReleaseWorldLayer();
  for (auto& [id, g] : textures) {
    EndLoan(g);
    if (g.texture) SDL_DestroyTexture(g.texture);
  }
  textures.clear();
  for (auto& [key, s] : scaled)
    if (s.texture) SDL_DestroyTexture(s.texture);
  scaled.clear();
  for (auto& [owner, b] : baked)
    if (b.texture) SDL_DestroyTexture(b.texture);
  baked.clear();
  for (auto& [atlas, pages] : atlasPages)
    for (auto& p : pages)
      if (p.texture) SDL_DestroyTexture(p.texture);
  atlasPages.clear();
}

SDL_Texture* RenderContext::Impl::UploadAtlasPage(text::GlyphAtlas& atlas, size_t index) {
  auto& pages = atlasPages[&atlas];
  // Pages the atlas no longer has (it packed its glyphs anew) go at once.
  while (pages.size() > atlas.PageCount()) {
    if (pages.back().texture && recording && pages.back().usedInWalk == framesRendered)
      Retire(pages.back().texture);
    else if (pages.back().texture)
      SDL_DestroyTexture(pages.back().texture);
    pages.pop_back();
  }
  if (pages.size() <= index) pages.resize(index + 1);
  render_detail::AtlasPageTexture& p = pages[index];
  const text::AtlasPage& page = atlas.Page(index);
  if (page.Width <= 0 || page.Height <= 0) return nullptr;
  if (p.texture && p.version == page.Version && p.width == page.Width && p.height == page.Height) {
    p.usedInWalk = framesRendered;
    return p.texture;
  }
  std::vector<text::AtlasRect> areas = page.DirtyRects;
  if (!p.texture || p.width != page.Width || p.height != page.Height) {
    // A page that grew keeps its glyphs where they were, but the texture is new: this frame's list may still draw
    // from the old one.
    if (p.texture && recording && p.usedInWalk == framesRendered)
      Retire(p.texture);
    else if (p.texture)
      SDL_DestroyTexture(p.texture);
    p.texture = CreateTexture(page.Width, page.Height);
    if (!p.texture) {
      log::Error("A glyph page ({}x{}) could not be created: {}", page.Width, page.Height, SDL_GetError());
      return nullptr;
    }
    p.width = page.Width;
    p.height = page.Height;
    areas.assign(1, {0, 0, page.Width, page.Height});
  } else if (areas.empty()) {
    areas.assign(1, {0, 0, page.Width, page.Height});  // changed, but not since our last look: take all of it
  }
  for (text::AtlasRect area : areas) {
    area.X = std::clamp(area.X, 0, page.Width);
    area.Y = std::clamp(area.Y, 0, page.Height);
    area.Width = std::clamp(area.Width, 0, page.Width - area.X);
    area.Height = std::clamp(area.Height, 0, page.Height - area.Y);
    if (area.Empty()) continue;
    // White with the coverage as alpha (the vertex colour tints it), written straight in the texture's format:
    // into the texture itself where it is a streaming one, else through the scratch buffer.
    SDL_Rect r{area.X, area.Y, area.Width, area.Height};
    void* locked = nullptr;
    int pitch = 0;
    const bool inPlace = software && SDL_LockTexture(p.texture, &r, &locked, &pitch) == 0;
    if (!inPlace) {
      uploadScratch.resize(static_cast<size_t>(area.Width) * area.Height * 4);
      locked = uploadScratch.data();
      pitch = area.Width * 4;
    }
    for (int y = 0; y < area.Height; ++y) {
      const std::uint8_t* src = &page.Alpha[static_cast<size_t>(area.Y + y) * page.Width + area.X];
      auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < area.Width; ++x) dst[x] = static_cast<std::uint32_t>(src[x]) << 24 | 0x00FFFFFFu;
    }
    if (inPlace) {
      SDL_UnlockTexture(p.texture);
    } else {
      SDL_UpdateTexture(p.texture, &r, uploadScratch.data(), pitch);
      ReleaseLargeScratch();
    }
    stats.uploadedPixels += area.Width * area.Height;
    stats.textureUploads++;
  }
  p.version = page.Version;
  p.usedInWalk = framesRendered;
  atlas.MarkUploaded(index);
  return p.texture;
}

}  // namespace engine
