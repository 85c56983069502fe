#include "engine/text/glyph_atlas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/text/text_shaper.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "text_fixture.hpp"

using namespace engine::text;
using text_test::Fonts;
using text_test::Persian;
using text_test::Style;

namespace {

std::vector<uint8_t> PixelsOf(const GlyphAtlas& atlas, const AtlasGlyph& g) {
  const AtlasPage& page = atlas.Page(g.Page);
  std::vector<uint8_t> out;
  for (int y = 0; y < g.Rect.Height; ++y) {
    for (int x = 0; x < g.Rect.Width; ++x) out.push_back(page.Alpha[(g.Rect.Y + y) * page.Width + g.Rect.X + x]);
  }
  return out;
}

bool Overlap(const AtlasRect& a, const AtlasRect& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Distinct glyph indices of the Persian letters and digits, in shaping order.
std::vector<uint32_t> SomeGlyphs(std::string_view text =
                                     "ا ب پ ت ث ج چ ح خ د ذ ر ز ژ س ش ص ض ط ظ ع غ ف ق ک گ ل م ن و ه ی "
                                     "۰ ۱ ۲ ۳ ۴ ۵ ۶ ۷ ۸ ۹") {
  TextShaper shaper(Fonts());
  const TextLayout layout = shaper.Layout(text, Style());
  std::vector<uint32_t> glyphs;
  for (const auto& g : layout.Glyphs) {
    if (std::find(glyphs.begin(), glyphs.end(), g.Glyph) == glyphs.end()) glyphs.push_back(g.Glyph);
  }
  return glyphs;
}

uint32_t GlyphOf(std::string_view character) { return SomeGlyphs(character).at(0); }

}  // namespace

TEST(GlyphAtlas, RasterisesAGlyphOnceAndReusesIt) {
  GlyphAtlas atlas(Fonts());
  const uint32_t alef = GlyphOf("ا");
  const AtlasGlyph* first = atlas.Get(Persian(), alef, 40);
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->Rect.Empty());
  EXPECT_EQ(atlas.RasterisedCount(), 1u);
  const uint64_t version = atlas.Page(first->Page).Version;

  EXPECT_EQ(atlas.Get(Persian(), alef, 40), first);
  EXPECT_EQ(atlas.RasterisedCount(), 1u);
  EXPECT_EQ(atlas.Page(first->Page).Version, version) << "a reused glyph asks for no upload";

  // The bitmap is there: an alef at 40 px is a tall stroke with solid coverage, above the baseline.
  const auto pixels = PixelsOf(atlas, *first);
  EXPECT_EQ(*std::max_element(pixels.begin(), pixels.end()), 255);
  EXPECT_GT(first->Rect.Height, 20);
  EXPECT_GT(first->BearingY, 20);
}

TEST(GlyphAtlas, KeysBySizeAndFace) {
  GlyphAtlas atlas(Fonts());
  const uint32_t alef = GlyphOf("ا");
  const AtlasGlyph* at40 = atlas.Get(Persian(), alef, 40);
  const AtlasGlyph* at20 = atlas.Get(Persian(), alef, 20);
  ASSERT_TRUE(at40 && at20);
  EXPECT_NE(at40, at20);
  EXPECT_LT(at20->Rect.Height, at40->Rect.Height);
  const FaceId bold = Fonts().Find(kDefaultFamily, FontWeight::Bold);
  const AtlasGlyph* boldAlef = atlas.Get(bold, GlyphOf("ا"), 40);
  EXPECT_NE(boldAlef, at40);
  EXPECT_EQ(atlas.RasterisedCount(), 3u);
  EXPECT_EQ(atlas.Get(Persian(), alef, 40), at40);
}

TEST(GlyphAtlas, DirtyRectangleAndVersionTellTheRendererWhatToUpload) {
  GlyphAtlas atlas(Fonts());
  const AtlasGlyph* a = atlas.Get(Persian(), GlyphOf("ا"), 40);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(atlas.PageCount(), 1u);
  atlas.MarkUploaded(0);
  EXPECT_TRUE(atlas.Page(0).Dirty.Empty());
  const uint64_t version = atlas.Page(0).Version;

  const AtlasGlyph* b = atlas.Get(Persian(), GlyphOf("ب"), 40);
  const AtlasPage& page = atlas.Page(0);
  EXPECT_GT(page.Version, version);
  EXPECT_FALSE(page.Dirty.Empty());
  EXPECT_FALSE(Overlap(page.Dirty, a->Rect)) << "only the new glyph needs uploading";
  EXPECT_TRUE(Overlap(page.Dirty, b->Rect));
  EXPECT_EQ(page.Dirty.Width, b->Rect.Width);
  EXPECT_EQ(page.Dirty.Height, b->Rect.Height);
}

TEST(GlyphAtlas, NewGlyphsAreListedAsRegionsOnceAndNeighboursOnAShelfShareOne) {
  GlyphAtlas atlas(Fonts());
  ASSERT_NE(atlas.Get(Persian(), GlyphOf("ا"), 40), nullptr);
  atlas.MarkUploaded(0);
  EXPECT_TRUE(atlas.Page(0).DirtyRects.empty());

  const AtlasGlyph* b = atlas.Get(Persian(), GlyphOf("ب"), 40);
  const AtlasGlyph* p = atlas.Get(Persian(), GlyphOf("پ"), 40);
  ASSERT_TRUE(b && p);
  ASSERT_EQ(b->Page, 0u);
  ASSERT_EQ(p->Page, 0u);
  const AtlasPage& page = atlas.Page(0);
  ASSERT_EQ(page.DirtyRects.size(), 1u) << "two glyphs side by side on one shelf are one region";
  const AtlasRect& r = page.DirtyRects[0];
  for (const AtlasGlyph* g : {b, p}) {
    EXPECT_GE(g->Rect.X, r.X);
    EXPECT_GE(g->Rect.Y, r.Y);
    EXPECT_LE(g->Rect.X + g->Rect.Width, r.X + r.Width);
    EXPECT_LE(g->Rect.Y + g->Rect.Height, r.Y + r.Height);
  }
  EXPECT_LT(r.Width * r.Height, page.Width * page.Height / 50) << "a region, not the page";

  // Once uploaded, asking for the same glyphs again lists nothing.
  atlas.MarkUploaded(0);
  atlas.Get(Persian(), GlyphOf("ب"), 40);
  atlas.Get(Persian(), GlyphOf("پ"), 40);
  EXPECT_TRUE(atlas.Page(0).DirtyRects.empty());
  EXPECT_TRUE(atlas.Page(0).Dirty.Empty());

  // A glyph of another size lands on another shelf: a region of its own.
  atlas.Get(Persian(), GlyphOf("ب"), 72);
  ASSERT_EQ(atlas.Page(0).DirtyRects.size(), 1u);
  EXPECT_EQ(atlas.Page(0).DirtyRects[0].Width, atlas.Get(Persian(), GlyphOf("ب"), 72)->Rect.Width);
}

TEST(GlyphAtlas, GrowsThePageThenStartsANewOneKeepingEveryBitmap) {
  AtlasOptions options;
  options.PageWidth = 128;
  options.InitialPageHeight = 32;
  options.MaxPageHeight = 128;
  GlyphAtlas atlas(Fonts(), options);
  const std::vector<uint32_t> glyphs = SomeGlyphs();
  ASSERT_GT(glyphs.size(), 30u);

  std::vector<const AtlasGlyph*> entries;
  std::vector<std::vector<uint8_t>> bitmaps;
  std::vector<int> heightsSeen;
  for (uint32_t glyph : glyphs) {
    const AtlasGlyph* e = atlas.Get(Persian(), glyph, 40);
    ASSERT_NE(e, nullptr);
    entries.push_back(e);
    bitmaps.push_back(PixelsOf(atlas, *e));
    const int h = atlas.Page(0).Height;
    if (heightsSeen.empty() || heightsSeen.back() != h) heightsSeen.push_back(h);
  }
  // The first page started small and grew up to its largest height before a second page started.
  ASSERT_GE(heightsSeen.size(), 2u);
  EXPECT_EQ(heightsSeen.front(), 32);
  EXPECT_EQ(heightsSeen.back(), 128);
  EXPECT_TRUE(std::is_sorted(heightsSeen.begin(), heightsSeen.end()));
  EXPECT_GE(atlas.PageCount(), 2u);
  for (size_t p = 0; p < atlas.PageCount(); ++p) {
    EXPECT_EQ(atlas.Page(p).Width, 128);
    EXPECT_LE(atlas.Page(p).Height, 128);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const AtlasGlyph& e = *entries[i];
    if (e.Rect.Empty()) continue;
    const AtlasPage& page = atlas.Page(e.Page);
    EXPECT_LE(e.Rect.X + e.Rect.Width, page.Width);
    EXPECT_LE(e.Rect.Y + e.Rect.Height, page.Height);
    EXPECT_EQ(PixelsOf(atlas, e), bitmaps[i]) << "glyph " << i << " survived the page growing";
    for (size_t j = 0; j < i; ++j) {
      if (entries[j]->Page == e.Page) {
        EXPECT_FALSE(Overlap(entries[j]->Rect, e.Rect)) << i << " and " << j;
      }
    }
  }
}

TEST(GlyphAtlas, BlankAndUnusableGlyphs) {
  GlyphAtlas atlas(Fonts());
  const AtlasGlyph* space = atlas.Get(Persian(), GlyphOf(" "), 40);
  ASSERT_NE(space, nullptr);
  EXPECT_TRUE(space->Rect.Empty());
  EXPECT_EQ(atlas.Get(kNoFace, 5, 40), nullptr);
  EXPECT_EQ(atlas.Get(Persian(), 5, std::nanf("")), nullptr);
  EXPECT_EQ(atlas.Get(Persian(), 5, -3), nullptr);
  const AtlasGlyph* outOfRange = atlas.Get(Persian(), 0xFFFFFF, 40);
  ASSERT_NE(outOfRange, nullptr);
  EXPECT_TRUE(outOfRange->Rect.Empty());
  EXPECT_EQ(atlas.Get(Persian(), 0xFFFFFF, 40), outOfRange) << "a failed glyph is not retried every frame";
}

TEST(GlyphAtlas, AGlyphLargerThanAPageIsSkippedWithOneWarning) {
  engine::log::CaptureSink capture;
  AtlasOptions options;
  options.PageWidth = 64;
  options.InitialPageHeight = 64;
  options.MaxPageHeight = 64;
  GlyphAtlas atlas(Fonts(), options);
  const AtlasGlyph* huge = atlas.Get(Persian(), GlyphOf("ا"), 300);
  ASSERT_NE(huge, nullptr);
  EXPECT_TRUE(huge->Rect.Empty());
  atlas.Get(Persian(), GlyphOf("ب"), 300);
  EXPECT_EQ(capture.Count(engine::log::Level::Warning, "does not fit an atlas page"), 1);
  EXPECT_FALSE(atlas.Get(Persian(), GlyphOf("ا"), 20)->Rect.Empty());
}

namespace {

// engine::Time stepped on a virtual clock in frames of a tenth of a second.
class AtlasClock {
 public:
  AtlasClock() {
    engine::SetClock(&clock);
    engine::Time::Reset();
  }
  ~AtlasClock() {
    engine::SetClock(nullptr);
    engine::Time::Reset();
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      clock.Advance(0.1);
      engine::Time::BeginFrame();
    }
  }

 private:
  engine::VirtualClock clock;
};

AtlasOptions SmallPages() {
  AtlasOptions options;
  options.PageWidth = 128;
  options.InitialPageHeight = 32;
  options.MaxPageHeight = 128;
  return options;
}

size_t PageBytes(const GlyphAtlas& atlas) {
  size_t bytes = 0;
  for (size_t p = 0; p < atlas.PageCount(); ++p) bytes += atlas.Page(p).Alpha.size();
  return bytes;
}

}  // namespace

// A finished screen's glyphs (here every letter at 40 px) go once not drawn for a while; the glyphs still drawn (a
// few at 24 px) move to new pages with their bitmaps unchanged and without being rasterised again, and a forgotten
// glyph asked for again comes back identical.
TEST(GlyphAtlas, ForgetsGlyphsNotDrawnForAWhileAndRepacksTheRestUnchanged) {
  AtlasClock time;
  GlyphAtlas atlas(Fonts(), SmallPages());
  const std::vector<uint32_t> glyphs = SomeGlyphs();
  std::vector<std::vector<uint8_t>> large;
  for (uint32_t glyph : glyphs) large.push_back(PixelsOf(atlas, *atlas.Get(Persian(), glyph, 40)));
  const std::vector<uint32_t> still(glyphs.begin(), glyphs.begin() + 6);
  std::vector<const AtlasGlyph*> stillEntries;
  std::vector<std::vector<uint8_t>> stillBitmaps;
  for (uint32_t glyph : still) {
    stillEntries.push_back(atlas.Get(Persian(), glyph, 24));
    stillBitmaps.push_back(PixelsOf(atlas, *stillEntries.back()));
  }
  const size_t bytesBefore = PageBytes(atlas);
  ASSERT_GE(atlas.PageCount(), 2u);
  std::vector<uint64_t> versionsBefore;
  for (size_t p = 0; p < atlas.PageCount(); ++p) versionsBefore.push_back(atlas.Page(p).Version);

  time.Run(5);
  EXPECT_EQ(atlas.ReleaseUnused(10), 0u) << "five seconds is not a while";
  for (uint32_t glyph : still) atlas.Get(Persian(), glyph, 24);
  time.Run(8);
  for (uint32_t glyph : still) atlas.Get(Persian(), glyph, 24);
  const uint64_t rasterised = atlas.RasterisedCount();
  EXPECT_EQ(atlas.ReleaseUnused(10), glyphs.size()) << "the 40 px glyphs were last drawn 13 s ago";
  EXPECT_EQ(atlas.GlyphCount(), still.size());
  EXPECT_LT(PageBytes(atlas), bytesBefore);
  EXPECT_EQ(atlas.ReleaseUnused(10), 0u) << "a second release right after finds nothing more";

  for (size_t p = 0; p < atlas.PageCount(); ++p) {
    const AtlasPage& page = atlas.Page(p);
    EXPECT_EQ(std::find(versionsBefore.begin(), versionsBefore.end(), page.Version), versionsBefore.end())
        << "page " << p << " must not look unchanged to the renderer";
    EXPECT_FALSE(page.Dirty.Empty());
  }
  for (size_t i = 0; i < still.size(); ++i) {
    const AtlasGlyph* e = atlas.Get(Persian(), still[i], 24);
    EXPECT_EQ(e, stillEntries[i]) << "a kept glyph keeps its entry";
    EXPECT_EQ(PixelsOf(atlas, *e), stillBitmaps[i]) << "glyph " << i << " moved with its bitmap";
    for (size_t j = 0; j < i; ++j)
      if (stillEntries[j]->Page == e->Page) {
        EXPECT_FALSE(Overlap(stillEntries[j]->Rect, e->Rect)) << i << ", " << j;
      }
  }
  EXPECT_EQ(atlas.RasterisedCount(), rasterised) << "kept glyphs are copied, not rasterised again";

  const AtlasGlyph* back = atlas.Get(Persian(), glyphs.back(), 40);
  EXPECT_EQ(atlas.RasterisedCount(), rasterised + 1);
  EXPECT_EQ(PixelsOf(atlas, *back), large.back());
}

// Cases where a release changes nothing: every glyph drawn lately, too few idle glyphs to be worth new pages, or
// glyphs stamped under a later clock (one a test has since reset).
TEST(GlyphAtlas, AReleaseThatWouldFreeTooLittleLeavesThePagesAlone) {
  struct Case {
    const char* name;
    size_t idleGlyphs;
    double idleFor;
    bool resetClock;
  };
  for (const Case& c : {Case{"all drawn lately", 40, 2, false}, Case{"two idle glyphs", 2, 30, false},
                        Case{"stamped under a later clock", 40, 30, true}}) {
    SCOPED_TRACE(c.name);
    AtlasClock time;
    time.Run(40);
    GlyphAtlas atlas(Fonts(), SmallPages());
    const std::vector<uint32_t> glyphs = SomeGlyphs();
    for (size_t i = 0; i < std::min(c.idleGlyphs, glyphs.size()); ++i) atlas.Get(Persian(), glyphs[i], 40);
    atlas.Get(Persian(), glyphs.back(), 24);
    if (c.resetClock) engine::Time::Reset();
    time.Run(c.idleFor);
    atlas.Get(Persian(), glyphs.back(), 24);
    std::vector<uint64_t> versions;
    for (size_t p = 0; p < atlas.PageCount(); ++p) versions.push_back(atlas.Page(p).Version);
    const size_t count = atlas.GlyphCount();
    EXPECT_EQ(atlas.ReleaseUnused(10), 0u);
    EXPECT_EQ(atlas.GlyphCount(), count);
    ASSERT_EQ(atlas.PageCount(), versions.size());
    for (size_t p = 0; p < atlas.PageCount(); ++p) EXPECT_EQ(atlas.Page(p).Version, versions[p]);
  }
}
