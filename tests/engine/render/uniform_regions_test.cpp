// Stretched parts of one colour are drawn as fills: the picture is the one a stretched copy gives, and a change of
// the texture's pixels shows at once, whether the part stays of one colour or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/texture.hpp"
#include "support/engine_harness.hpp"

namespace {

using engine::Rgba;

engine::RenderOptions Headless() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "uniform";
  o.clearColor = {0, 0, 0.5f, 1};
  return o;
}

// A 16 × 16 texture: the left half red (or as set), the right half a checker of white and black.
engine::Pixels Halves(Rgba left) {
  engine::Pixels p{16, 16, std::vector<std::uint8_t>(16 * 16 * 4)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool white = (x + y) % 2 == 0;
      const Rgba c = x < 8 ? left : white ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
      std::uint8_t* q = &p.rgba[(static_cast<size_t>(y) * 16 + x) * 4];
      q[0] = c.r, q[1] = c.g, q[2] = c.b, q[3] = c.a;
    }
  return p;
}

// Stretches the texture's left half over the left of the screen and its right half over the right.
class Stretcher : public engine::Drawable {
 public:
  engine::TexturePtr texture;
  engine::Color tint{1, 1, 1, 1};
  void Draw(engine::RenderContext& context) override {
    context.DrawTexture(*texture, {0, 0, 8, 16}, {0, 0, 540, 1920}, tint);
    context.DrawTexture(*texture, {8, 0, 8, 16}, {540, 0, 540, 1920}, tint);
  }
};

class UniformRegionTest : public ::testing::Test {
 protected:
  UniformRegionTest() : context(Headless()) {
    context.Attach(harness.Engine());
    stretcher = engine::CreateNode("stretcher")->AddComponent<Stretcher>();
    stretcher->texture = std::make_shared<engine::Texture>(Halves({255, 0, 0, 255}), "halves");
  }
  ~UniformRegionTest() override { context.Detach(); }

  engine::Pixels Frame() {
    harness.Step();
    return context.ReadPixels();
  }

  testing_support::EngineHarness harness;
  engine::RenderContext context;
  Stretcher* stretcher;
};

bool Near(Rgba a, Rgba b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 && a.a == b.a;
}

TEST_F(UniformRegionTest, AStretchedPartOfOneColourCoversItsRectangleInThatColourUnderTintAndBlending) {
  engine::Pixels p = Frame();
  for (auto [x, y] : {std::pair{0, 0}, {269, 0}, {0, 959}, {269, 959}, {135, 480}})
    EXPECT_EQ(p.At(x, y), (Rgba{255, 0, 0, 255})) << x << "," << y;
  EXPECT_NE(p.At(300, 100), p.At(300 + 34, 100));  // the checker half is still a copy: light and dark
  stretcher->tint = {1, 1, 1, 0.5f};               // half of the red over the dark blue clear colour
  p = Frame();
  EXPECT_TRUE(Near(p.At(100, 100), Rgba{128, 0, 64, 255}));
  stretcher->tint = {0, 1, 1, 1};  // red times cyan: black
  EXPECT_EQ(Frame().At(100, 100), (Rgba{0, 0, 0, 255}));
}

TEST_F(UniformRegionTest, NewPixelsShowAtOnceWhetherThePartStaysOfOneColourOrNot) {
  EXPECT_EQ(Frame().At(100, 100), (Rgba{255, 0, 0, 255}));
  stretcher->texture->SetPixels(Halves({0, 255, 0, 255}));
  EXPECT_EQ(Frame().At(100, 100), (Rgba{0, 255, 0, 255}));
  // The left half a checker too: no longer one colour, so it is stretched as a copy, light and dark.
  engine::Pixels checker = Halves({0, 0, 0, 255});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 2 == 0)
        for (int k = 0; k < 4; ++k) checker.rgba[(static_cast<size_t>(y) * 16 + x) * 4 + k] = 255;
  stretcher->texture->SetPixels(checker);
  const engine::Pixels p = Frame();
  int darkest = 255, lightest = 0;
  for (int x = 0; x < 270; ++x) {
    darkest = std::min<int>(darkest, p.At(x, 100).r);
    lightest = std::max<int>(lightest, p.At(x, 100).r);
  }
  EXPECT_GT(lightest - darkest, 100);
}

}  // namespace
