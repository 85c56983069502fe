// The software renderer's own scaled, blended copies show what SDL's show: the same frame drawn both ways, read back
// and compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/texture.hpp"
#include "support/engine_harness.hpp"

namespace {

// Rounding differs (the order of the two mixes, where the modulation is applied, rounded or cut divisions): a level
// or two per channel, never more than this.
constexpr int kTolerance = 3;

// 16 × 12 texels: colours that change with the column and the row, alpha from transparent at the border rising to
// opaque in the middle, and a few fully transparent texels inside.
engine::TexturePtr Puff() {
  engine::Pixels p{16, 12, std::vector<std::uint8_t>(16 * 12 * 4)};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* q = &p.rgba[(static_cast<size_t>(y) * 16 + x) * 4];
      const int edge = std::min({x, y, 15 - x, 11 - y});
      q[0] = static_cast<std::uint8_t>(15 * x + 10);
      q[1] = static_cast<std::uint8_t>(20 * y + 5);
      q[2] = static_cast<std::uint8_t>(255 - 12 * x);
      q[3] = static_cast<std::uint8_t>(std::min(255, edge * 70));
      if ((x == 7 || x == 8) && y == 5) q[3] = 0;
    }
  return std::make_shared<engine::Texture>(p, "puff");
}

// Opaque stripes under the copies, so blending shows against a picture that is not one colour.
engine::TexturePtr Stripes() {
  engine::Pixels p{8, 8, std::vector<std::uint8_t>(8 * 8 * 4)};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* q = &p.rgba[(static_cast<size_t>(y) * 8 + x) * 4];
      q[0] = static_cast<std::uint8_t>(x % 2 ? 200 : 40), q[1] = static_cast<std::uint8_t>(30 * y);
      q[2] = 90, q[3] = 255;
    }
  return std::make_shared<engine::Texture>(p, "stripes");
}

struct Copy {
  engine::ScreenRect destination;  // reference units (1080 × 1920 on a 540 × 960 output)
  engine::Color tint;
};

class Copier : public engine::Drawable {
 public:
  engine::TexturePtr under = Stripes(), puff = Puff();
  std::vector<Copy> copies;
  std::optional<engine::ScreenRect> clip;
  void Draw(engine::RenderContext& context) override {
    context.DrawTexture(*under, {}, {0, 0, 1080, 1920}, {1, 1, 1, 1});  // opaque: SDL draws it either way
    if (clip) context.PushClip(*clip);
    for (const Copy& c : copies) context.DrawTexture(*puff, {}, c.destination, c.tint);
    if (clip) context.PopClip();
  }
};

struct Drawn {
  engine::Pixels pixels;
  int ownBlends = 0;
};

Drawn Draw(const std::vector<Copy>& copies, bool own, std::optional<engine::ScreenRect> clip = {}) {
  testing_support::EngineHarness harness;
  engine::RenderOptions o;
  o.headless = true;
  o.title = "scaled blend";
  o.ownScaledBlend = own;
  engine::RenderContext context(o);
  context.Attach(harness.Engine());
  auto* copier = engine::CreateNode("copier")->AddComponent<Copier>();
  copier->copies = copies;
  copier->clip = clip;
  harness.Step();
  Drawn d{context.ReadPixels(), context.LastFrameStats().ownScaledBlends};
  context.Detach();
  return d;
}

// The largest difference of any channel of any pixel, and where.
struct Difference {
  int most = 0, x = 0, y = 0;
};

Difference Compare(const engine::Pixels& a, const engine::Pixels& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const engine::Rgba p = a.At(x, y), q = b.At(x, y);
      const int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      if (m > d.most) d = {m, x, y};
    }
  return d;
}

TEST(ScaledBlendTest, OwnCopiesMatchSdlsScaledTintedFadedAndCrossingTheEdges) {
  const struct {
    const char* what;
    std::vector<Copy> copies;
  } cases[] = {
      {"blown up 20 times past the top-left corner, faded",
       {{{-900, -700, 640 * 1.2f, 480 * 1.2f}, {1, 1, 1, 0.4f}},
        {{-2000, -1500, 3200 * 2, 2400 * 2}, {1, 1, 1, 0.7f}}}},
      {"past the right and bottom edges, tinted and faded",
       {{{700, 1500, 900, 700}, {0.8f, 0.5f, 1, 0.6f}}, {{-300, 1200, 1800, 1000}, {1, 0.9f, 0.2f, 0.9f}}}},
      {"inside, slightly magnified, opaque tint", {{{100, 200, 20 * 2.6f, 12 * 2.6f}, {1, 1, 1, 1}}}},
      {"stretched one way, squeezed the other", {{{50, 300, 900, 10}, {0.3f, 1, 0.6f, 0.8f}}}},
      {"shrunk", {{{400, 400, 18, 14}, {1, 1, 1, 0.5f}}}},
      {"covering the whole output many times over",
       {{{-5000, -6000, 11000, 14000}, {1, 1, 1, 0.35f}}, {{-4000, -3000, 9000, 8000}, {0.9f, 0.9f, 1, 0.5f}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn own = Draw(c.copies, true), sdl = Draw(c.copies, false);
    EXPECT_GT(own.ownBlends, 0);
    EXPECT_EQ(sdl.ownBlends, 0);
    const Difference d = Compare(own.pixels, sdl.pixels);
    EXPECT_LE(d.most, kTolerance) << "at " << d.x << ", " << d.y;
    // And the copies did draw: the frame is not just the stripes.
    EXPECT_GT(Compare(own.pixels, Draw({}, true).pixels).most, 20);
  }
}

TEST(ScaledBlendTest, UnderAClipOwnCopiesMatchSdls) {
  const std::vector<Copy> copies{{{-600, -400, 2400, 2000}, {1, 0.8f, 0.8f, 0.75f}}};
  for (const engine::ScreenRect clip : {engine::ScreenRect{101, 333, 501, 777}, engine::ScreenRect{33, 77, 333, 555},
                                        engine::ScreenRect{0, 0, 1080, 1920}}) {
    const Drawn own = Draw(copies, true, clip), sdl = Draw(copies, false, clip);
    EXPECT_GT(own.ownBlends, 0);
    const Difference d = Compare(own.pixels, sdl.pixels);
    EXPECT_LE(d.most, kTolerance) << "at " << d.x << ", " << d.y;
  }
}

TEST(ScaledBlendTest, CopiesOffTheOutputOrFadedOutChangeNothing) {
  const engine::Pixels stripes = Draw({}, true).pixels;
  const struct {
    const char* what;
    Copy copy;
  } cases[] = {
      {"right of the output", {{1100, 100, 800, 600}, {1, 1, 1, 0.8f}}},
      {"above the output", {{-500, -3000, 2000, 2900}, {1, 1, 1, 0.8f}}},
      {"faded to nothing", {{-2000, -1500, 6400, 4800}, {1, 1, 1, 0.001f}}},
      {"fully transparent", {{-2000, -1500, 6400, 4800}, {1, 1, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn own = Draw({c.copy}, true);
    EXPECT_EQ(own.ownBlends, 0);
    EXPECT_EQ(Compare(own.pixels, stripes).most, 0);
  }
}

}  // namespace
