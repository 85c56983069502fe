#include "engine/text/glyph_atlas.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/log/log.hpp"
#include "engine/text/shelf_packer.hpp"
#include "engine/time/time.hpp"

namespace engine::text {
namespace {

struct Key {
  FaceId face;
  uint32_t glyph;
  long size26;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>{}((static_cast<uint64_t>(k.face) << 32) | k.glyph);
    return h ^ (std::hash<long>{}(k.size26) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};

void Include(AtlasRect& dirty, const AtlasRect& r) {
  if (dirty.Empty()) {
    dirty = r;
    return;
  }
  const int right = std::max(dirty.X + dirty.Width, r.X + r.Width);
  const int bottom = std::max(dirty.Y + dirty.Height, r.Y + r.Height);
  dirty.X = std::min(dirty.X, r.X);
  dirty.Y = std::min(dirty.Y, r.Y);
  dirty.Width = right - dirty.X;
  dirty.Height = bottom - dirty.Y;
}

// Adds a written rectangle to the page's list: a glyph next to the last one on its shelf widens that one.
void AddDirty(AtlasPage& page, const AtlasRect& r) {
  constexpr size_t kMaxRects = 64;  // beyond this, one bounding box uploads faster than many pieces
  Include(page.Dirty, r);
  auto& list = page.DirtyRects;
  if (!list.empty()) {
    AtlasRect& last = list.back();
    if (last.Y == r.Y && r.X >= last.X && r.X <= last.X + last.Width + 2) {
      const int right = std::max(last.X + last.Width, r.X + r.Width);
      last.Width = right - last.X;
      last.Height = std::max(last.Height, r.Height);
      return;
    }
  }
  if (list.size() >= kMaxRects) {
    list.assign(1, page.Dirty);
    return;
  }
  list.push_back(r);
}

}  // namespace

struct Entry {
  AtlasGlyph glyph;
  double lastUse = 0;  // unscaled seconds at the start of the frame that last asked for it
};

struct GlyphAtlas::State {
  FontLibrary& fonts;
  AtlasOptions options;
  std::vector<AtlasPage> pages;
  std::vector<ShelfPacker> packers;
  std::unordered_map<Key, Entry, KeyHash> glyphs;  // node-based: entries never move
  uint64_t rasterised = 0;
  // Every write to any page takes the next value, so a page rebuilt at an index never repeats a version the
  // renderer saw there before.
  uint64_t versions = 0;
  bool tooLargeLogged = false;

  State(FontLibrary& fonts, AtlasOptions o) : fonts(fonts), options(o) {
    options.PageWidth = std::max(options.PageWidth, 16);
    options.MaxPageHeight = std::max(options.MaxPageHeight, 16);
    options.InitialPageHeight = std::clamp(options.InitialPageHeight, 16, options.MaxPageHeight);
    options.Padding = std::max(options.Padding, 0);
  }

  void NewPage() {
    AtlasPage page;
    page.Width = options.PageWidth;
    page.Height = options.InitialPageHeight;
    page.Alpha.assign(static_cast<size_t>(page.Width) * page.Height, 0);
    page.Version = ++versions;
    page.Dirty = {0, 0, page.Width, page.Height};
    page.DirtyRects.assign(1, page.Dirty);
    pages.push_back(std::move(page));
    packers.emplace_back(options.PageWidth, options.InitialPageHeight);
  }

  // A place for w x h (padding included): in any page with room, else by growing the last page, else in a new one.
  bool Place(int w, int h, uint32_t& pageIndex, PackedPosition& at) {
    for (size_t i = 0; i < pages.size(); ++i) {
      if (auto p = packers[i].Insert(w, h)) {
        pageIndex = static_cast<uint32_t>(i), at = *p;
        return true;
      }
    }
    if (!pages.empty() && PlaceInLast(w, h, pageIndex, at)) return true;
    NewPage();
    return PlaceInLast(w, h, pageIndex, at);
  }

  bool PlaceInLast(int w, int h, uint32_t& pageIndex, PackedPosition& at) {
    AtlasPage& last = pages.back();
    ShelfPacker& packer = packers.back();
    pageIndex = static_cast<uint32_t>(pages.size() - 1);
    while (true) {
      if (auto p = packer.Insert(w, h)) {
        at = *p;
        return true;
      }
      if (last.Height >= options.MaxPageHeight) return false;
      // Rows are whole, so growing keeps every pixel where it was.
      last.Height = std::min(last.Height * 2, options.MaxPageHeight);
      last.Alpha.resize(static_cast<size_t>(last.Width) * last.Height, 0);
      packer.GrowHeight(last.Height);
      last.Version = ++versions;
      last.Dirty = {0, 0, last.Width, last.Height};
      last.DirtyRects.assign(1, last.Dirty);
    }
  }

  AtlasGlyph Rasterise(FaceId face, uint32_t glyph, float pixelSize) {
    AtlasGlyph entry;
    FT_Face ft = fonts.Native(face);
    if (!fonts.SetPixelSize(face, pixelSize)) return entry;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return entry;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    entry.BearingX = ft->glyph->bitmap_left;
    entry.BearingY = ft->glyph->bitmap_top;
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    if (w == 0 || h == 0) return entry;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return entry;
    const int pad = options.Padding;
    if (w + pad > options.PageWidth || h + pad > options.MaxPageHeight) {
      if (!tooLargeLogged) {
        tooLargeLogged = true;
        log::Warning("[Text] a {}x{} glyph does not fit an atlas page of {}x{}: it is not drawn", w, h,
                     options.PageWidth, options.MaxPageHeight);
      }
      return entry;
    }
    uint32_t pageIndex = 0;
    PackedPosition at;
    if (!Place(w + pad, h + pad, pageIndex, at)) return entry;
    AtlasPage& page = pages[pageIndex];
    for (int y = 0; y < h; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      uint8_t* dst = page.Alpha.data() + static_cast<size_t>(at.Y + y) * page.Width + at.X;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const int grays = std::max(2, static_cast<int>(bitmap.num_grays));
        for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(row[x] * 255 / (grays - 1));
      } else {
        for (int x = 0; x < w; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
    }
    entry.Page = pageIndex;
    entry.Rect = {at.X, at.Y, w, h};
    page.Version = ++versions;
    AddDirty(page, entry.Rect);
    return entry;
  }

  // Pages built anew holding only the kept glyphs, each bitmap copied as it was (so text draws the same).
  void Repack(std::vector<Entry*> kept) {
    std::vector<AtlasPage> old = std::move(pages);
    pages.clear();
    packers.clear();
    // Tallest first packs shelves tightly; ties in their old order, so the result does not depend on hashing.
    std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) {
      const AtlasGlyph &x = a->glyph, &y = b->glyph;
      if (x.Rect.Height != y.Rect.Height) return x.Rect.Height > y.Rect.Height;
      if (x.Page != y.Page) return x.Page < y.Page;
      return x.Rect.Y != y.Rect.Y ? x.Rect.Y < y.Rect.Y : x.Rect.X < y.Rect.X;
    });
    const int pad = options.Padding;
    for (Entry* e : kept) {
      AtlasGlyph& g = e->glyph;
      const AtlasPage& from = old[g.Page];
      uint32_t pageIndex = 0;
      PackedPosition at;
      // Every kept glyph had a place in pages of these sizes, so it finds one again.
      if (!Place(g.Rect.Width + pad, g.Rect.Height + pad, pageIndex, at)) {
        g.Rect = {};
        continue;
      }
      AtlasPage& to = pages[pageIndex];
      for (int y = 0; y < g.Rect.Height; ++y)
        std::memcpy(&to.Alpha[static_cast<size_t>(at.Y + y) * to.Width + at.X],
                    &from.Alpha[static_cast<size_t>(g.Rect.Y + y) * from.Width + g.Rect.X],
                    static_cast<size_t>(g.Rect.Width));
      g.Page = pageIndex;
      g.Rect.X = at.X;
      g.Rect.Y = at.Y;
      to.Version = ++versions;
      AddDirty(to, g.Rect);
    }
  }
};

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, AtlasOptions options) : state(std::make_unique<State>(fonts, options)) {}

GlyphAtlas::~GlyphAtlas() = default;

const AtlasGlyph* GlyphAtlas::Get(FaceId face, uint32_t glyph, float pixelSize) {
  if (!state->fonts.Valid(face) || !(pixelSize > 0) || !std::isfinite(pixelSize)) return nullptr;
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  const Key key{face, glyph, std::lround(static_cast<double>(pixelSize) * 64.0)};
  const double now = engine::Time::UnscaledTime();
  if (auto it = state->glyphs.find(key); it != state->glyphs.end()) {
    it->second.lastUse = now;
    return &it->second.glyph;
  }
  ++state->rasterised;
  return &state->glyphs.emplace(key, Entry{state->Rasterise(face, glyph, pixelSize), now}).first->second.glyph;
}

size_t GlyphAtlas::ReleaseUnused(double idleSeconds) {
  const double now = engine::Time::UnscaledTime();
  std::vector<Entry*> kept;
  int64_t idleArea = 0;
  size_t idleCount = 0;
  // A glyph asked for "later" than now was asked for under an earlier clock (a test's): it counts as in use.
  const auto idle = [&](const Entry& e) { return now - e.lastUse >= idleSeconds; };
  for (auto& [key, e] : state->glyphs) {
    if (!idle(e)) {
      if (!e.glyph.Rect.Empty()) kept.push_back(&e);
    } else if (!e.glyph.Rect.Empty()) {
      idleArea += static_cast<int64_t>(e.glyph.Rect.Width + state->options.Padding) *
                  (e.glyph.Rect.Height + state->options.Padding);
    }
    idleCount += idle(e) ? 1 : 0;
  }
  // Rebuilding costs an upload of every page: worth it only when the idle glyphs fill at least a starting page.
  if (idleArea < static_cast<int64_t>(state->options.PageWidth) * state->options.InitialPageHeight) return 0;
  std::erase_if(state->glyphs, [&](const auto& entry) { return idle(entry.second); });
  state->Repack(std::move(kept));
  return idleCount;
}

size_t GlyphAtlas::GlyphCount() const { return state->glyphs.size(); }

size_t GlyphAtlas::PageCount() const { return state->pages.size(); }

const AtlasPage& GlyphAtlas::Page(size_t index) const { return state->pages.at(index); }

void GlyphAtlas::MarkUploaded(size_t index) {
  if (index < state->pages.size()) {
    state->pages[index].Dirty = {};
    state->pages[index].DirtyRects.clear();
  }
}

uint64_t GlyphAtlas::RasterisedCount() const { return state->rasterised; }

}  // namespace engine::text
