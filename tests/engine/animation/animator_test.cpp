#include "engine/animation/animator.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using namespace engine::animation;

namespace {

AnimatorDefinition TwoLayers() {
  AnimatorDefinition d;
  LayerDefinition base{"Base", 1, "Idle", {}};
  base.states.push_back({"Idle", "", 1.0f, true, 1, {}});
  base.states.push_back({"Jump", "jump_clip", 0.5f, false, 1, {{"Idle", true, 1.0f, 0.1f, {}}}});
  base.states.push_back({"Wave", "", 0.8f, false, 1, {}});
  base.states.push_back({"Pose", "", 0, false, 1, {}});  // no clip
  base.states[0].transitions.push_back({"Wave", false, 1, 0, {{"wave", ConditionMode::If, 0}}});
  base.states[0].transitions.push_back({"Jump", false, 1, 0.2f, {{"speed", ConditionMode::Greater, 2}}});
  d.layers.push_back(base);
  LayerDefinition face{"Face", 0, "", {}};
  face.states.push_back({"Blink", "", 0.2f, false, 1, {}});
  d.layers.push_back(face);
  d.parameters = {{"wave", ParameterType::Trigger, 0},
                  {"speed", ParameterType::Float, 0},
                  {"happy", ParameterType::Bool, 1},
                  {"level", ParameterType::Int, 3}};
  return d;
}

class AnimatorTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness h{0.05};
  Animator* a = nullptr;
  void SetUp() override {
    a = CreateNode("Mascot")->AddComponent<Animator>();
    a->SetDefinition(TwoLayers());
  }
};

}  // namespace

TEST_F(AnimatorTest, LayersStartInTheirDefaultStateWithTheirWeights) {
  EXPECT_EQ(a->LayerCount(), 2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Blink"));
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0);
  EXPECT_TRUE(a->GetBool(StringToHash("happy")));
  EXPECT_EQ(a->GetInteger(StringToHash("level")), 3);
}

TEST_F(AnimatorTest, ACrossFadeHoldsTheSourceAsCurrentUntilItsTimeIsUp) {
  a->CrossFadeInFixedTime("Wave", 0.3f, 0);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Wave"));
  a->Advance(0.2f);
  EXPECT_TRUE(a->IsInTransition(0));
  a->Advance(0.1f);
  EXPECT_FALSE(a->IsInTransition(0));
  auto info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Wave"));
  EXPECT_NEAR(info.normalizedTime, 0.3f / 0.8f, 1e-5);  // it played during the fade
  auto clips = a->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clipName, "Wave");
  EXPECT_FLOAT_EQ(clips[0].length, 0.8f);
}

TEST_F(AnimatorTest, AZeroFadeSwitchesAtOnceAndAStateWithoutClipHasNoClipInfo) {
  a->CrossFadeInFixedTime("Pose", 0, 0);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Pose"));
  EXPECT_TRUE(a->GetCurrentAnimatorClipInfo(0).empty());
}

TEST_F(AnimatorTest, TransitionsFireOnParametersAndExitTimes) {
  a->SetTrigger("wave");
  a->Advance(0.01f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  EXPECT_FALSE(a->GetBool(StringToHash("wave")));  // the trigger was used up

  a->Play(StringToHash("Idle"));
  a->SetFloat("speed", 3);
  a->Advance(0.01f);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Jump"));
  a->SetFloat("speed", 0);
  a->Advance(0.2f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_EQ(a->GetCurrentAnimatorClipInfo(0)[0].clipName, "jump_clip");
  // Jump returns to Idle by its exit time (normalised 1 = 0.5 s of play).
  a->Advance(0.25f);
  EXPECT_FALSE(a->IsInTransition(0));
  a->Advance(0.1f);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, UpdateAdvancesByGameTimeAndSpeed) {
  a->Play(StringToHash("Wave"));
  a->speed = 2;
  h.Step();  // 0.05 s × 2
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f / 0.8f, 1e-5);
}

TEST_F(AnimatorTest, UnknownStatesLayersAndParametersAreReportedAndIgnored) {
  log::CaptureSink logs;
  a->CrossFadeInFixedTime("Fly", 0.1f, 0);
  EXPECT_FALSE(a->IsInTransition(0));
  a->CrossFadeInFixedTime("Idle", 0.1f, 5);
  a->SetLayerWeight(-1, 1);
  a->SetFloat("nothing", 1);
  EXPECT_EQ(logs.Count(log::Level::Warning, "Animator"), 4);
  EXPECT_FLOAT_EQ(a->GetFloat(StringToHash("nothing")), 0);
  EXPECT_FALSE(a->HasState(0, StringToHash("Fly")));
  EXPECT_TRUE(a->HasState(1, StringToHash("Blink")));
}

TEST(StateHash, IsStableAndDistinguishesNames) {
  static_assert(StringToHash("Idle") == StringToHash("Idle"));
  EXPECT_NE(StringToHash("Idle"), StringToHash("idle"));
  EXPECT_NE(StringToHash("Idle"), StringToHash("Wave"));
  EXPECT_EQ(StringToHash(""), static_cast<int>(2166136261u));
}
