/*
 * Checks scene changes on a running engine and the results of the same calls without one. The
 * fixture registers three scenes whose builders append the scene's name to a shared list, so a
 * test can see from the list that a scene was built and from the active scene where the change
 * ended. The last two tests use no fixture: one needs that no engine exists, the other compares
 * the names the flow functions return.
 */
#include "services/flow/scene_change.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/settings.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/flow/scene_names.hpp"
#include "support/engine_harness.hpp"

namespace Tarkamon {
namespace {

class SceneChangeTest : public ::testing::Test {
 protected:
  SceneChangeTest() {
    for (const char* name : {flow::kLoadingScene, flow::kAuthScene, flow::kMenuScene})
      h.Engine().RegisterScene(name, [this](engine::Scene& s) { built.push_back(s.Name()); });
  }
  // Gives an empty name when no scene is active, so callers can compare without a null check.
  std::string Active() { return h.Engine().ActiveScene() ? h.Engine().ActiveScene()->Name() : ""; }

  testing_support::EngineHarness h;
  std::vector<std::string> built;
};

TEST_F(SceneChangeTest, GoReplacesTheSceneAtOnceAndRefusesAnUnknownOne) {
  EXPECT_TRUE(flow::Go(flow::AfterMatch()));
  EXPECT_EQ(Active(), flow::kLoadingScene);
  EXPECT_FALSE(flow::Go("NoSuchScene"));
  EXPECT_EQ(Active(), flow::kLoadingScene);
}

TEST_F(SceneChangeTest, GoAsyncWaitsForActivationWhenAskedTo) {
  auto held = flow::GoAsync(flow::ForGuestConversion(), false);
  ASSERT_NE(held, nullptr);
  // With activation held back, a load counts as ready at 0.9 and not at 1. The extra frames below
  // show that it does not activate by itself.
  ASSERT_TRUE(h.RunUntil([&] { return held->Progress() >= 0.9f; }, 60));
  h.RunFrames(5);
  EXPECT_NE(Active(), flow::kAuthScene) << "held back until activation is allowed";
  held->SetAllowSceneActivation(true);
  ASSERT_TRUE(h.RunUntil([&] { return held->IsDone(); }, 60));
  EXPECT_EQ(Active(), flow::kAuthScene);
}

TEST_F(SceneChangeTest, ReloadBuildsTheActiveSceneAfresh) {
  ASSERT_TRUE(flow::Go(flow::kMenuScene));
  // Drops the entry that Go left, so the list compared below holds just what Reload built.
  built.clear();
  EXPECT_TRUE(flow::Reload());
  EXPECT_EQ(built, std::vector<std::string>{flow::kMenuScene});
  EXPECT_EQ(Active(), flow::kMenuScene);
}

TEST(SceneChangeWithoutEngine, NothingIsLoaded) {
  ASSERT_EQ(engine::Engine::TryCurrent(), nullptr);
  EXPECT_FALSE(flow::Go(flow::kLoadingScene));
  EXPECT_EQ(flow::GoAsync(flow::kLoadingScene, true), nullptr);
  EXPECT_FALSE(flow::Reload());
}

TEST(SceneFlowTest, EachEndingGoesWhereTheGraphSays) {
  engine::settings::Install(nullptr);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {flow::Startup(), flow::kLoadingScene},         {flow::AfterMatch(), flow::kLoadingScene},
      {flow::AfterTutorial(), flow::kLoadingScene},   {flow::AfterConnectionLost(), flow::kLoadingScene},
      {flow::AfterSignIn(), flow::kLoadingScene},     {flow::AfterRefusedSignIn(), flow::kAuthScene},
      {flow::ForGuestConversion(), flow::kAuthScene},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace Tarkamon
