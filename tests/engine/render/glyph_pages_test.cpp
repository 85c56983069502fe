// The renderer's glyph pages over time: a page not drawn for a while gives its copy up, and after the atlas forgot
// the glyphs of a text no longer shown (packing the rest into new pages), every text draws exactly as before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"
#include "engine/text/text_system.hpp"
#include "support/engine_harness.hpp"

namespace {

class Painted : public engine::Drawable {
 public:
  std::function<void(engine::RenderContext&)> paint;
  void Draw(engine::RenderContext& context) override {
    if (paint) paint(context);
  }
};

engine::text::TextSystemOptions SmallPages() {
  engine::text::TextSystemOptions options;
  options.Atlas.PageWidth = 256;
  options.Atlas.InitialPageHeight = 64;
  options.Atlas.MaxPageHeight = 256;
  return options;
}

engine::text::TextStyle Style(engine::text::TextSystem& system, float size) {
  engine::text::TextStyle style;
  style.Font = system.Fonts().Find(engine::text::kDefaultFamily);
  style.Size = size;
  return style;
}

TEST(GlyphPagesTest, TextDrawsTheSameAfterItsPagesWereReleasedAndPackedAgain) {
  testing_support::EngineHarness harness;
  engine::RenderOptions options;
  options.headless = true;
  options.title = "glyph pages";
  engine::RenderContext context(options);
  context.Attach(harness.Engine());
  engine::text::TextSystem system(SmallPages());
  // A long text at a large size fills pages; the short one stays on screen throughout.
  const auto gone = system.Layout("ا ب پ ت ث ج چ ح خ د ذ ر ز ژ س ش ص ض ط ظ ع غ ف ق ک گ ل م ن و ه ی", Style(system, 56));
  const auto kept = system.Layout("بازی تازه ۱۲۳", Style(system, 30));
  bool showGone = true, showKept = true;
  engine::CreateNode("text")->AddComponent<Painted>()->paint = [&](engine::RenderContext& c) {
    if (showGone) c.DrawText(*gone, system.Atlas(), {1, 1, 1, 1}, {1, 0, 0, 1, 20, 400});
    if (showKept) c.DrawText(*kept, system.Atlas(), {1, 0.8f, 0.2f, 1}, {1, 0, 0, 1, 40, 900});
  };
  harness.RunFrames(5);
  const engine::Pixels both = context.ReadPixels();
  ASSERT_GE(system.Atlas().PageCount(), 2u) << "the long text must need more than one page";

  showGone = false;
  harness.RunFrames(90 * 15);
  const engine::Pixels keptOnly = context.ReadPixels();
  const size_t pagesBefore = system.Atlas().PageCount();
  const std::int64_t copiesBefore = context.KeptCopyBytes();
  EXPECT_GT(system.Atlas().ReleaseUnused(10), 0u);
  ASSERT_LT(system.Atlas().PageCount(), pagesBefore);
  harness.Step();
  EXPECT_EQ(context.ReadPixels().rgba, keptOnly.rgba) << "the kept text moved to new pages";
  // Only the atlas's pages now have copies (nothing else is drawn here): the ones it gave up went at once.
  std::int64_t pageBytes = 0;
  for (size_t p = 0; p < system.Atlas().PageCount(); ++p)
    pageBytes += std::int64_t{system.Atlas().Page(p).Width} * system.Atlas().Page(p).Height * 4;
  EXPECT_LT(pageBytes, copiesBefore);
  EXPECT_EQ(context.KeptCopyBytes(), pageBytes);
  showGone = true;
  harness.Step();
  EXPECT_EQ(context.ReadPixels().rgba, both.rgba) << "the forgotten glyphs were rasterised again";

  // Nothing drawn for twenty-five seconds: the pages' copies go, and come back whole when drawn again.
  const std::int64_t withPages = context.KeptCopyBytes();
  showGone = showKept = false;
  harness.RunFrames(90 * 25);
  EXPECT_LE(context.KeptCopyBytes(), withPages - 256 * 64 * 4);
  showGone = showKept = true;
  harness.Step();
  EXPECT_EQ(context.ReadPixels().rgba, both.rgba);
  context.Detach();
}

}  // namespace
