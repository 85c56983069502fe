/*
 * Checks that HoverTextSpawner shows requested texts one after another, spaced in time, and cleans
 * up after them. SendHoverText queues an id, the matching template builds the text under
 * spawnPoint, and the frames run by the harness move it and start the next one. The templates note
 * the id and virtual time of every text they build, so the tests can check order and spacing
 * without looking at the screen.
 */
#include "services/floating_text/hover_text_spawner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"

namespace {

using Tarkamon::HoverTextSpawner;

class HoverTextTest : public ::testing::Test {
 protected:
  HoverTextTest() {
    engine::Node* root = engine::ui::CreateCanvas("HoverTexts");
    spawnPoint = engine::ui::CreateRect(root, "spawn", {0, 300}, {10, 10});
    group = spawnPoint->AddComponent<engine::CanvasGroup>();
    spawner = root->AddComponent<HoverTextSpawner>();
    spawner->spawnPoint = spawnPoint;
    for (const char* id : {"player_turn", "enemy_turn", "gold_earned"})
      spawner->hoverItems.push_back({id, engine::NodeTemplate([this, id](engine::Node* parent) {
                                       // Runs when the text is really created, not when it is
                                       // asked for, so the recorded time is the start of its
                                       // display.
                                       shown.emplace_back(id, harness.Clock().Now());
                                       return engine::ui::CreateText(parent, id, id, 40)->GetNode();
                                     })});
    harness.Step();
  }
  testing_support::EngineHarness harness;
  engine::Node* spawnPoint;
  engine::CanvasGroup* group;
  HoverTextSpawner* spawner;
  std::vector<std::pair<std::string, double>> shown;
};

// At 0.5 seconds the out-quad curve gives 1 - 0.5 × 0.5 = 0.75, and 0.75 of a 120 unit rise is 90.
// The third text starts at about 2.4 seconds, so the 5 seconds run here leave room for it to
// finish.
TEST_F(HoverTextTest, TextsAskedForTogetherAppearInOrderOnePointTwoSecondsApart) {
  const double start = harness.Clock().Now();
  spawner->SendHoverText("player_turn");
  spawner->SendHoverText("enemy_turn");
  spawner->SendHoverText("gold_earned");
  harness.RunSeconds(0.5);
  EXPECT_NEAR(spawner->Showing()->transform.localPosition.y, 90, 3) << "half way in time, out-quad: 3/4 of the rise";
  EXPECT_EQ(group->alpha, 1);
  harness.RunSeconds(4.5);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].first, "player_turn");
  EXPECT_EQ(shown[1].first, "enemy_turn");
  EXPECT_EQ(shown[2].first, "gold_earned");
  EXPECT_NEAR(shown[0].second - start, 0, 1e-9);
  // Texts start on whole frames, so the gap is allowed to miss 1.2 seconds slightly.
  EXPECT_NEAR(shown[1].second - shown[0].second, 1.2, 1.0 / 30);
  EXPECT_NEAR(shown[2].second - shown[1].second, 1.2, 1.0 / 30);
  EXPECT_FALSE(spawner->IsDisplaying());
  EXPECT_EQ(spawnPoint->ChildCount(), 0u) << "each text is destroyed when it is done";
}

TEST_F(HoverTextTest, AnIdWithoutATemplateDoesNotDelayTheNextText) {
  spawner->SendHoverText("no_such_text");
  spawner->SendHoverText("enemy_turn");
  // No frame has run since the calls, so the unknown id was passed over at once, without using up
  // a display slot.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "enemy_turn");
  // This one waits behind a text on display, and must also leave the queue empty instead of
  // blocking it.
  spawner->SendHoverText("no_such_text");
  harness.RunSeconds(2);
  EXPECT_FALSE(spawner->IsDisplaying());
  EXPECT_EQ(spawner->QueuedCount(), 0u);
}

TEST_F(HoverTextTest, TheQueueSurvivesASceneChange) {
  auto& engine = harness.Engine();
  engine.RegisterScene("next", [](engine::Scene& s) { s.CreateRoot("empty"); });
  spawner->SendHoverText("player_turn");
  spawner->SendHoverText("enemy_turn");
  // The second text is still queued at this moment; it can appear later only if the spawner and
  // its queue outlive the scene they were made in.
  engine.LoadScene("next");
  harness.RunSeconds(3);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(HoverTextSpawner::Instance(), spawner);
}

// The first text is destroyed from outside, 0.3 seconds into its display. The spawner must notice
// that its node is gone and still go on to the second.
TEST_F(HoverTextTest, ATextDestroyedWhileShownDoesNotStallTheQueue) {
  spawner->SendHoverText("player_turn");
  spawner->SendHoverText("enemy_turn");
  harness.RunSeconds(0.3);
  engine::Destroy(spawner->Showing());
  harness.RunSeconds(2);
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
