// Copies that reach past the output are cut to what it shows of them, at the same scale and place.
#include <gtest/gtest.h>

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
  o.title = "crop";
  return o;
}

// Four columns and four rows of distinct opaque colours: red grows with the column, green with the row.
engine::TexturePtr Grid() {
  engine::Pixels p{4, 4, std::vector<std::uint8_t>(4 * 4 * 4)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* q = &p.rgba[(static_cast<size_t>(y) * 4 + x) * 4];
      q[0] = static_cast<std::uint8_t>(60 * x + 20), q[1] = static_cast<std::uint8_t>(60 * y + 20), q[2] = 0;
      q[3] = 255;
    }
  return std::make_shared<engine::Texture>(p, "grid");
}

bool Near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         a.a == b.a;
}

class Copier : public engine::Drawable {
 public:
  engine::TexturePtr texture = Grid();
  engine::ScreenRect destination;
  engine::Color tint{1, 1, 1, 1};
  void Draw(engine::RenderContext& context) override { context.DrawTexture(*texture, {}, destination, tint); }
};

class OutputCropTest : public ::testing::Test {
 protected:
  OutputCropTest() : context(Headless()) {
    context.Attach(harness.Engine());
    copier = engine::CreateNode("copier")->AddComponent<Copier>();
  }
  ~OutputCropTest() override { context.Detach(); }

  engine::Pixels Frame() {
    harness.Step();
    return context.ReadPixels();
  }
  // The colour of the grid's cell (column, row).
  static Rgba Cell(int column, int row) {
    return {static_cast<std::uint8_t>(60 * column + 20), static_cast<std::uint8_t>(60 * row + 20), 0, 255};
  }

  testing_support::EngineHarness harness;
  engine::RenderContext context;
  Copier* copier;
};

TEST_F(OutputCropTest, AHugeCopyCrossingTheEdgesKeepsItsScaleAndPlace) {
  // 810 × 1440 reference units a cell, from (-1080, -1920): on the output, cells 1 and 2 of rows 1 and 2.
  copier->destination = {-1080, -1920, 3240, 5760};
  for (float tint : {1.f, 0.999f}) {  // opaque, and through the blending path
    copier->tint = {1, 1, 1, tint};
    const engine::Pixels p = Frame();
    // Cells are 405 × 720 output pixels; cell 1 spans x -135..270, cell 2 270..675, row 1 y -240..480, row 2
    // 480..1200. At a cell's centre smooth scaling gives the cell's own colour.
    EXPECT_TRUE(Near(p.At(67, 120), Cell(1, 1)));
    EXPECT_TRUE(Near(p.At(472, 120), Cell(2, 1)));
    EXPECT_TRUE(Near(p.At(67, 840), Cell(1, 2)));
    EXPECT_TRUE(Near(p.At(472, 840), Cell(2, 2)));
    // Between them the colour runs evenly: half way at the boundary.
    EXPECT_TRUE(Near(p.At(270, 120), Rgba{110, 80, 0, 255}, 4));
  }
}

TEST_F(OutputCropTest, ACopyWhollyOffTheOutputDrawsNothingAndOneComingBackShows) {
  copier->destination = {1200, 0, 400, 400};
  EXPECT_EQ(Frame().At(10, 10), (Rgba{0, 0, 0, 255}));
  copier->destination = {-200, -200, 400, 400};  // a quarter of it on the output: its last column and row
  const engine::Pixels p = Frame();
  EXPECT_TRUE(Near(p.At(25, 25), Cell(2, 2)));
  EXPECT_TRUE(Near(p.At(75, 75), Cell(3, 3)));
  EXPECT_EQ(p.At(110, 110), (Rgba{0, 0, 0, 255}));
}

}  // namespace
