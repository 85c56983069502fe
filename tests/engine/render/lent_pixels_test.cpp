// A picture on screen is in memory once: the software renderer's copy takes its pixels on loan and gives them back,
// unchanged, to whatever reads them and before the copy goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/kept_pictures.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/texture.hpp"
#include "support/engine_harness.hpp"

namespace {

class Painted : public engine::Drawable {
 public:
  std::function<void(engine::RenderContext&)> paint;
  void Draw(engine::RenderContext& context) override {
    if (paint) paint(context);
  }
};

engine::RenderOptions Headless() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "lent pixels";
  return o;
}

// Every byte different from its neighbours', and a transparent pixel with a colour (what an encoder dropping
// transparent colours would lose).
engine::Pixels Pattern(int width, int height) {
  engine::Pixels p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 1024) & 0xff);
  p.rgba[3] = 0;
  p.rgba[0] = 200;
  return p;
}

class LentPixelsTest : public ::testing::Test {
 protected:
  LentPixelsTest() : context(std::make_unique<engine::RenderContext>(Headless())) {
    context->Attach(harness.Engine());
    engine::CreateNode("painted")->AddComponent<Painted>()->paint = [this](engine::RenderContext& c) {
      if (shown) c.DrawTexture(*picture, {}, {100, 100, 512, 512}, {1, 1, 1, 1});
    };
  }
  ~LentPixelsTest() override {
    if (context) context->Detach();
  }

  testing_support::EngineHarness harness;
  std::unique_ptr<engine::RenderContext> context;
  const engine::Pixels original = Pattern(256, 256);
  engine::TexturePtr picture = engine::MakeTexture(original, "pattern");
  bool shown = true;
};

TEST_F(LentPixelsTest, ACurrentCopyHoldsThePixelsAndGivesThemBackUnchanged) {
  const std::int64_t before = engine::LiveTextureMemory().bytes;
  harness.RunFrames(2);
  EXPECT_FALSE(picture->PixelsLent()) << "not while a new picture may still be resampled or baked";
  harness.RunFrames(6);
  ASSERT_TRUE(picture->PixelsLent());
  EXPECT_EQ(engine::LiveTextureMemory().bytes, before - 256 * 256 * 4);
  EXPECT_EQ(picture->Width(), 256);
  EXPECT_EQ(picture->PixelAt(0, 0), (engine::Rgba{200, original.rgba[1], original.rgba[2], 0}));
  EXPECT_FALSE(picture->PixelsLent()) << "a read takes them back";
  EXPECT_EQ(picture->GetPixels().rgba, original.rgba);
  EXPECT_EQ(engine::LiveTextureMemory().bytes, before);

  // Read back, they stay a while before they are lent again.
  harness.RunFrames(90 * 2);
  EXPECT_FALSE(picture->PixelsLent());
  harness.RunFrames(90 * 2);
  EXPECT_TRUE(picture->PixelsLent());

  // New pixels end the loan; the copy takes the new ones the frame after it has them (a picture that changes,
  // a video's, is not resampled or baked soon).
  engine::Pixels changed = Pattern(256, 256);
  changed.rgba[400] ^= 0xff;
  picture->SetPixels(changed);
  EXPECT_FALSE(picture->PixelsLent());
  harness.RunFrames(2);
  EXPECT_TRUE(picture->PixelsLent());
  EXPECT_EQ(picture->GetPixels().rgba, changed.rgba);
}

TEST_F(LentPixelsTest, ThePixelsComeBackBeforeTheCopyGoes) {
  harness.RunFrames(8);
  const engine::Pixels shownPicture = context->ReadPixels();
  ASSERT_TRUE(picture->PixelsLent());

  // Not drawn for a while: the copy goes, the pixels come back first; drawn again, the picture is the same.
  shown = false;
  harness.RunFrames(90 * 25);
  EXPECT_FALSE(picture->PixelsLent());
  EXPECT_EQ(picture->GetPixels().rgba, original.rgba);
  shown = true;
  harness.RunFrames(8);
  EXPECT_EQ(context->ReadPixels().rgba, shownPicture.rgba);
  EXPECT_TRUE(picture->PixelsLent());

  // The renderer itself goes.
  context->Detach();
  context.reset();
  EXPECT_FALSE(picture->PixelsLent());
  EXPECT_EQ(picture->GetPixels().rgba, original.rgba);
}

// Asking whether a stretched part is of one colour looks at the copy: the pixels stay on loan.
TEST_F(LentPixelsTest, AStretchedPartOfOneColourIsFoundInTheCopy) {
  engine::Pixels p = Pattern(256, 256);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* o = &p.rgba[(static_cast<size_t>(y) * 256 + x) * 4];
      o[0] = 10, o[1] = 200, o[2] = 30, o[3] = 255;
    }
  picture->SetPixels(p);
  engine::PixelRect part{0, 0, 64, 64};
  engine::CreateNode("part")->AddComponent<Painted>()->paint = [&](engine::RenderContext& c) {
    c.DrawTexture(*picture, part, {600, 600, 300, 300}, {1, 1, 1, 1});
  };
  harness.RunFrames(8);
  ASSERT_TRUE(picture->PixelsLent());
  part = {8, 8, 32, 32};  // a part not asked about before
  harness.RunFrames(2);
  EXPECT_TRUE(picture->PixelsLent());
  EXPECT_EQ(context->ReadPixels().At(375, 375), (engine::Rgba{10, 200, 30, 255}));
  part = {0, 0, 128, 64};  // reaching into the pattern: not one colour
  harness.RunFrames(2);
  EXPECT_TRUE(picture->PixelsLent());
  EXPECT_NE(context->ReadPixels().At(440, 310), (engine::Rgba{10, 200, 30, 255}));
}

// A cache counts a lent picture at its size: one nothing else holds is dropped beyond the cap as before.
TEST_F(LentPixelsTest, ACacheCountsALentPictureAtItsSize) {
  engine::KeptPictures<engine::TexturePtr> cache(64 * 1024);
  cache.Put("pattern", picture);
  harness.RunFrames(8);
  ASSERT_TRUE(picture->PixelsLent());
  EXPECT_EQ(cache.ReleaseUnused(), 0u) << "still drawn";
  shown = false;
  picture.reset();
  EXPECT_EQ(cache.UnusedBytes(), 256 * 256 * 4);
  EXPECT_EQ(cache.ReleaseUnused(), 1u);
}

}  // namespace
