#include <gtest/gtest.h>

#include "flow/scene_names.hpp"
#include "journey_fixture.hpp"

namespace {

using journey_test::Journey;

TEST_F(Journey, ANewPlayerStartsInTheTutorial) {
  StartClient();
  EXPECT_EQ(player->ActiveSceneName(), Tarkamon::flow::kLoadingScene);
  ASSERT_TRUE(player->WaitForScene(Tarkamon::flow::kTutorialScene, 20));
}

}  // namespace
