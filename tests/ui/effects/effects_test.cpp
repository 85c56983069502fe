#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/effects/flag_motion_ui.hpp"
#include "ui/effects/number_counter.hpp"

namespace {

using Tarkamon::EffectData;
using Tarkamon::EffectSystem;

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() {
    engine::Input::Reset();
    canvas = engine::ui::CreateCanvas();
    counter = engine::ui::CreateRect(canvas, "counter", {400, 800}, {100, 100});
    spawn = engine::ui::CreateRect(canvas, "spawn", {0, 0}, {10, 10});
  }
  ~EffectsTest() override { engine::Input::Reset(); }

  EffectData Effect(const std::string& id, int amount, bool queued = true) {
    EffectData e;
    e.id = id;
    e.amount = amount;
    e.useQueue = queued;
    e.soundName = "SFX_" + id;
    e.point = counter;
    e.spawnPoint = spawn;
    e.itemPrefab = engine::NodeTemplate([this](engine::Node* parent) {
      ++liveIcons;
      engine::Node* icon = engine::ui::CreateRect(parent, "icon", {0, 0}, {40, 40});
      icon->AddComponent<engine::Image>();
      return icon;
    });
    return e;
  }

  EffectSystem* MakeSystem(std::vector<EffectData> effects) {
    engine::Node* n = engine::CreateNode("effects");
    n->SetActive(false);
    auto* system = n->AddComponent<EffectSystem>();
    system->effectsList = std::move(effects);
    n->SetActive(true);
    harness.Step();  // Start builds the table
    return system;
  }

  int Icons() const {
    int n = 0;
    for (size_t i = 0; i < canvas->ChildCount(); ++i) n += canvas->GetChild(i)->Name() == "icon" ? 1 : 0;
    return n;
  }

  testing_support::EngineHarness harness;
  engine::Node* canvas;
  engine::Node* counter;
  engine::Node* spawn;
  int liveIcons = 0;
  testing_support::RecordingFeedback feedback;
  std::vector<testing_support::RecordingFeedback::Effect>& sounds = feedback.effects;
};

TEST_F(EffectsTest, IconCountIsTheAmountClampedToThreeToFifteen) {
  EffectSystem* fx = MakeSystem({Effect("coin", 10), Effect("ruby", 5)});
  fx->AddEffect("coin", 0);
  harness.RunSeconds(3);
  EXPECT_EQ(fx->IconsSpawned(), 10);
  fx->AddEffect("ruby", 1);
  harness.RunSeconds(3);
  EXPECT_EQ(fx->IconsSpawned(), 13);
  fx->AddEffect("ruby", 40);
  harness.RunSeconds(4);
  EXPECT_EQ(fx->IconsSpawned(), 28);
  EXPECT_EQ(Icons(), 0) << "every icon is gone once it arrived";
}

TEST_F(EffectsTest, QueuedEffectsPlayOneAfterAnotherWithOneRoutine) {
  EffectSystem* fx = MakeSystem({Effect("coin", 3), Effect("star", 3)});
  // Fixed spawn pauses: with random ones the second effect's last icon may fall after the window looked at.
  fx->minSpawnDelay = fx->maxSpawnDelay = 0.05f;
  fx->AddEffect("coin");
  fx->AddEffect("star");
  EXPECT_TRUE(fx->IsProcessingQueue());
  EXPECT_EQ(fx->QueuedCount(), 1u) << "the first runs, the second waits";
  harness.Step();
  fx->AddEffect("coin");
  EXPECT_EQ(fx->QueuedCount(), 2u) << "a third joins the queue";
  // Each collect takes its spawn pauses plus the 1 s flight time; the second cannot start before ~1 s.
  harness.RunSeconds(0.9);
  EXPECT_EQ(fx->IconsSpawned(), 3);
  ASSERT_EQ(sounds.size(), 1u);
  harness.RunSeconds(0.5);
  EXPECT_EQ(fx->IconsSpawned(), 6);
  EXPECT_EQ(sounds[1].clip, "SFX_star");
  harness.RunSeconds(3);
  EXPECT_EQ(fx->IconsSpawned(), 9);
  EXPECT_FALSE(fx->IsProcessingQueue());
}

TEST_F(EffectsTest, AnUnknownIdOnlyLogs) {
  engine::log::CaptureSink logs;
  EffectSystem* fx = MakeSystem({Effect("coin", 3)});
  fx->AddEffect("gem", 3);
  fx->RemoveEffect("gem");
  harness.RunSeconds(1);
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "Effect ID 'gem' not found!"), 2);
  EXPECT_EQ(fx->IconsSpawned(), 0);
  EXPECT_FALSE(fx->IsProcessingQueue());
}

TEST_F(EffectsTest, CollectArrivalsPunchTheTargetWhichEndsAtItsScale) {
  EffectSystem* fx = MakeSystem({Effect("coin", 3, false)});
  fx->AddEffect("coin");
  bool punched = false;
  for (int i = 0; i < 150; ++i) {
    harness.Step();
    if (counter->transform.localScale.x > 1.001f) punched = true;
  }
  EXPECT_TRUE(punched);
  harness.RunSeconds(1);
  EXPECT_FLOAT_EQ(counter->transform.localScale.x, 1);
}

TEST_F(EffectsTest, SpendIconsRiseFallSpinAndVanish) {
  EffectSystem* fx = MakeSystem({Effect("coin", 4, false)});
  fx->RemoveEffect("coin");
  ASSERT_EQ(sounds.size(), 1u);
  harness.RunSeconds(0.05);
  EXPECT_GE(Icons(), 1);
  harness.RunSeconds(2);
  EXPECT_EQ(Icons(), 0);
  EXPECT_EQ(fx->IconsSpawned(), 4);
}

TEST_F(EffectsTest, NumberCounterCountsToTheTargetAndLeavesEqualValuesAlone) {
  engine::Node* n = engine::CreateNode("counter");
  auto* counterComponent = n->AddComponent<Tarkamon::NumberCounter>();
  engine::Text* label = engine::ui::CreateText(canvas, "label", "untouched", 40);
  counterComponent->Add(label, 5, 5);
  harness.RunSeconds(0.2);
  EXPECT_EQ(label->GetText(), "untouched");
  counterComponent->Add(label, 0, 200);
  harness.RunSeconds(0.5);
  const int mid = std::stoi(label->GetText());
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 200);
  harness.RunSeconds(0.6);
  EXPECT_EQ(label->GetText(), "200");
}

class FlagTest : public EffectsTest {
 protected:
  FlagTest() {
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Node* n = engine::ui::CreateRect(canvas, "flag", {0, 0}, {400, 500});  // y 710…1210
    n->SetActive(false);
    image = n->AddComponent<engine::Image>();
    image->sprite = engine::MakeSprite(engine::SolidTexture(8, 10, {255, 255, 255, 255}));
    flag = n->AddComponent<Tarkamon::FlagMotionUI>();
    n->SetActive(true);
    harness.Step();
  }
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    engine::Input::QueueMouseButton(0, true, from);
    harness.Step();
    engine::Input::QueueMouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
    harness.Step();
    engine::Input::QueueMouseMove(to);
    harness.Step();
  }
  engine::Image* image;
  Tarkamon::FlagMotionUI* flag;
};

TEST_F(FlagTest, TheMeshIsAWavingGridOfFiftyFiveVertices) {
  const engine::UiMesh& mesh = image->CurrentMesh();
  EXPECT_EQ(mesh.vertices.size(), 55u);
  EXPECT_EQ(mesh.indices.size(), 4u * 10 * 6);
  // The top row does not bend; the bottom row moves with the wave.
  EXPECT_FLOAT_EQ(mesh.vertices[54].position.x, 200);
  const float before = image->CurrentMesh().vertices[0].position.x;
  harness.RunSeconds(0.1);
  EXPECT_NE(image->CurrentMesh().vertices[0].position.x, before);
}

TEST_F(FlagTest, APressAboveSixtyPercentOfTheHeightStartsNoPull) {
  Drag({540, 710 + 0.7f * 500}, {640, 710 + 0.7f * 500});
  EXPECT_FALSE(flag->IsDragging());
  EXPECT_EQ(flag->CurrentPullOffset(), (engine::Vec2{}));
}

TEST_F(FlagTest, APullBeyondSeventyPlaysTheRubberBandAndSpringsBack) {
  Drag({540, 760}, {700, 760});
  EXPECT_TRUE(flag->IsDragging());
  EXPECT_FLOAT_EQ(flag->CurrentPullOffset().x, 100) << "clamped to the horizontal limit";
  engine::Input::QueueMouseButton(0, false, {700, 760});
  harness.Step();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().clip, "SFX_RubberBand");
  EXPECT_FLOAT_EQ(sounds.back().volume, 0.5f);
  harness.RunSeconds(3);
  EXPECT_LT(flag->CurrentPullOffset().Length(), 0.5f);
  sounds.clear();
  Drag({540, 760}, {590, 760});  // 50: too short for the sound
  engine::Input::QueueMouseButton(0, false, {590, 760});
  harness.Step();
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
