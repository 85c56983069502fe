// A scene's pictures are made on worker threads when it is loaded again, and the scene takes the same pixels it
// would have made itself.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/unused_releasers.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/raster_ahead.hpp"
#include "engine/render/texture.hpp"
#include "services/flow/scene_change.hpp"
#include "support/engine_harness.hpp"
#include "ui/art/art.hpp"

namespace Tarkamon {
namespace {

namespace ahead = engine::raster_ahead;

// 800 × 800 pixels: larger than what the art cache keeps of rasters nothing holds, so a release drops it.
std::string Square(const char* colour) {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="800">)"
                     R"(<circle cx="400" cy="400" r="390" fill="{}"/></svg>)",
                     colour);
}

class SceneArtAheadTest : public ::testing::Test {
 protected:
  SceneArtAheadTest() {
    engine::ReleaseUnusedCached();  // what earlier tests left in the art cache
    ahead::Reset();
    h.Engine().RegisterScene("Pictures", [this](engine::Scene&) {
      shown.clear();
      for (const std::string& svg : asked) shown.push_back(art::FromSvg(svg, "ahead"));
    });
    h.Engine().RegisterScene("Other", [](engine::Scene&) {});
  }
  ~SceneArtAheadTest() override {
    flow::SetArtAhead("Pictures", {});
    ahead::Reset();
  }

  // Builds Pictures, leaves it, and lets the caches drop what nothing holds.
  void BuildAndLeave() {
    flow::Go("Pictures");
    h.RunFrames(4);
    for (const auto& sprite : shown) made.push_back(sprite->texture->GetPixels());
    shown.clear();
    flow::Go("Other");
    h.RunFrames(2);
    engine::ReleaseUnusedCached();
  }

  testing_support::EngineHarness h;
  std::vector<std::string> asked{Square("#c03030"), Square("#30c030"), Square("#3030c0")};
  std::vector<engine::SpritePtr> shown;
  std::vector<engine::Pixels> made;
};

TEST_F(SceneArtAheadTest, ALoadAgainFindsTheScenesPicturesMadeAheadWithTheSamePixels) {
  BuildAndLeave();
  auto load = flow::GoAsync("Pictures", true);
  EXPECT_EQ(ahead::Counts().started, 3) << "every picture the last build asked for";
  ASSERT_TRUE(h.RunUntil([&] { return load->IsDone(); }, 10));
  const ahead::Figures f = ahead::Counts();
  EXPECT_EQ(f.taken + f.madeHere, 3);
  EXPECT_EQ(f.dropped, 0);
  ASSERT_EQ(shown.size(), made.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const engine::Pixels& now = shown[i]->texture->GetPixels();
    EXPECT_EQ(now.width, 800);
    EXPECT_TRUE(now.rgba == made[i].rgba) << "picture " << i;
  }
}

TEST_F(SceneArtAheadTest, PicturesStillHeldAreNotMadeAgainAndUntakenOnesAreDropped) {
  BuildAndLeave();
  engine::SpritePtr stillShown = art::FromSvg(asked[0], "ahead");  // as another scene might still show it
  asked.pop_back();  // this time the scene no longer asks for its last picture
  auto load = flow::GoAsync("Pictures", true);
  EXPECT_EQ(ahead::Counts().started, 2) << "the held picture is not made ahead";
  ASSERT_TRUE(h.RunUntil([&] { return load->IsDone(); }, 10));
  h.RunFrames(4);
  const ahead::Figures f = ahead::Counts();
  EXPECT_EQ(f.taken + f.madeHere, 1);
  EXPECT_EQ(f.dropped, 1) << "what the scene did not take by its first frames is let go";
  EXPECT_EQ(shown[0], stillShown) << "the held picture is the cache's own";
  // Asked for later, outside any load: made as usual.
  EXPECT_FALSE(art::FromSvg(Square("#3030c0"), "ahead")->Missing());
  EXPECT_EQ(ahead::StartFor("Other"), 0) << "a scene that asked for nothing has nothing to make";
}

TEST_F(SceneArtAheadTest, AFirstLoadMakesTheScenesKnownPicturesAheadAndTheirFunctionsKeepNothingThere) {
  bool allMissing = true;
  flow::SetArtAhead("Pictures", [&] {
    for (const std::string& svg : asked) allMissing = allMissing && art::FromSvg(svg, "ahead")->Missing();
  });
  auto load = flow::GoAsync("Pictures", true);
  EXPECT_TRUE(allMissing) << "asked for ahead: nothing made on the main thread";
  EXPECT_EQ(ahead::Counts().started, 3) << "no build was seen yet: the known pictures";
  ASSERT_TRUE(h.RunUntil([&] { return load->IsDone(); }, 10));
  const ahead::Figures f = ahead::Counts();
  EXPECT_EQ(f.taken + f.madeHere, 3);
  ASSERT_EQ(shown.size(), asked.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_FALSE(shown[i]->Missing()) << "the missing sprite of the request was not kept";
    const auto direct = engine::RasteriseSvgData(asked[i], {}, "direct");
    ASSERT_TRUE(direct);
    EXPECT_TRUE(shown[i]->texture->GetPixels().rgba == direct->rgba) << "picture " << i;
  }
}

}  // namespace
}  // namespace Tarkamon
