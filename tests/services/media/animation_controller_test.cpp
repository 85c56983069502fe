/*
 * Drives an AnimationController and an Animator on one node through simulated time in steps of
 * 0.02 s. Clip lengths come from a definition built in code, so elapsed time can be compared with
 * known numbers. A test plays, queues or interrupts requests, advances the harness, then reads
 * both the controller's own record (playing, locked, queued) and what the animator shows (state,
 * fade, layer weight). The two are checked side by side because they can differ, for example when
 * a finished request leaves a loop running.
 */
#include "services/media/animation_controller.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "support/engine_harness.hpp"

using namespace Tarkamon;
using engine::animation::Animator;
using engine::animation::AnimatorDefinition;
using engine::animation::LayerDefinition;
using engine::animation::ParameterType;
using engine::log::CaptureSink;
using engine::log::Level;

namespace {

// The third value of a state is its clip length in seconds: Attack lasts 1 s, Wave 0.6 s and Blink
// 0.4 s, and the timings in the tests depend on these. Idle is the one state marked as looping.
// Pose has length 0, which leads to the case where no clip length can be determined.
AnimatorDefinition Mascot() {
  AnimatorDefinition d;
  LayerDefinition base{"Base", 1, "Rest", {}};
  base.states = {{"Rest", "", 0, false, 1, {}},
                 {"Idle", "", 1.0f, true, 1, {}},
                 {"Attack", "", 1.0f, false, 1, {}},
                 {"Wave", "", 0.6f, false, 1, {}},
                 {"Pose", "", 0, false, 1, {}}};
  d.layers.push_back(base);
  LayerDefinition face{"Face", 1, "", {}};
  face.states = {{"Blink", "", 0.4f, false, 1, {}}};
  d.layers.push_back(face);
  d.parameters = {{"speed", ParameterType::Float, 0},
                  {"run", ParameterType::Bool, 0},
                  {"level", ParameterType::Int, 0},
                  {"jump", ParameterType::Trigger, 0}};
  return d;
}

class AnimationControllerTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness h{0.02};
  Animator* animator = nullptr;
  AnimationController* c = nullptr;
  CaptureSink logs;

  void SetUp() override {
    auto* node = engine::CreateNode("Mascot");
    animator = node->AddComponent<Animator>();
    animator->SetDefinition(Mascot());
    c = node->AddComponent<AnimationController>();
    // Lets the new components start before a test makes its first request.
    h.Step();
  }
  // False for as long as the base layer is fading, even towards this state; FadingTo covers that
  // time by looking at the next state instead.
  bool InState(const char* name) const {
    return !animator->IsInTransition(0) && animator->GetCurrentAnimatorStateInfo(0).IsName(name);
  }
  bool FadingTo(const char* name) const {
    return animator->IsInTransition(0) && animator->GetNextAnimatorStateInfo(0).IsName(name);
  }
  double Now() const { return engine::Time::TimeSeconds(); }
};

}  // namespace

TEST_F(AnimationControllerTest, AOneShotAfterALoopReturnsToTheLoopWithTheDefaultFade) {
  int attacks = 0;
  c->Queue("Idle", 0, 0.2f, true);
  c->Queue("Attack", 0, 0.1f, false, true, false, [&] { ++attacks; });
  EXPECT_TRUE(c->IsLayerPlaying(0));
  EXPECT_TRUE(FadingTo("Idle"));
  // Idle has already left the queue and started, so only Attack is counted.
  EXPECT_EQ(c->QueuedCount(0), 1u);

  // The loop's run ends after its fade-in; the one-shot follows at once.
  const double start = Now();
  ASSERT_TRUE(h.RunUntil([&] { return FadingTo("Attack"); }, 200));
  // One step is 0.02 s, so a margin of 0.03 allows the change to be seen one step late.
  EXPECT_NEAR(Now() - start, 0.2, 0.03);
  EXPECT_EQ(c->QueuedCount(0), 0u);

  // It plays its clip (1 s, the last 0.1 s being the fade back), then the loop comes back over 0.2 s.
  const double attackStart = Now();
  ASSERT_TRUE(h.RunUntil([&] { return FadingTo("Idle"); }, 500));
  EXPECT_EQ(attacks, 1);
  EXPECT_NEAR(Now() - attackStart, 1.0, 0.1);
  const double fadeStart = Now();
  ASSERT_TRUE(h.RunUntil([&] { return InState("Idle"); }, 100));
  EXPECT_NEAR(Now() - fadeStart, 0.2, 0.03);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);  // returning keeps the layer up
  h.RunSeconds(0.1);
  // The loop that came back is not counted as a running request, although the animator goes on
  // playing Idle.
  EXPECT_FALSE(c->IsLayerPlaying(0));
  EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimationControllerTest, AOneShotWithNothingAfterItFadesItsLayerOut) {
  bool done = false;
  c->Play("Wave", 0, 0, false, false, false, [&] { done = true; });
  ASSERT_TRUE(h.RunUntil([&] { return done; }, 200));
  EXPECT_FALSE(c->IsLayerPlaying(0));
  // The weight is still full when the callback has run, because the fade out begins only now. It
  // is near 0.5 after 0.1 s and 0 after 0.22 s, which fits a fade of 0.2 s. One step moves it by
  // 0.02 / 0.2 = 0.1, hence the margin of 0.11.
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
  h.RunSeconds(0.1);
  EXPECT_NEAR(animator->GetLayerWeight(0), 0.5f, 0.11f);
  h.RunSeconds(0.12);
  EXPECT_EQ(animator->GetLayerWeight(0), 0);
  // A new play brings the layer back at once.
  c->Play("Wave");
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
}

TEST_F(AnimationControllerTest, ALockedLayerRefusesPlayUntilAForcedInterrupt) {
  c->Play("Attack", 0, 0, false, false, true);
  EXPECT_TRUE(c->IsLayerLocked(0));
  h.Step();
  c->Play("Wave");
  h.Step();
  EXPECT_TRUE(InState("Attack"));
  // Without force the interrupt does nothing on a locked layer: Attack plays on and keeps its
  // lock.
  c->InterruptLayer(0, 0.2f, false);
  EXPECT_TRUE(c->IsLayerLocked(0));
  EXPECT_TRUE(c->IsLayerPlaying(0));
  c->Queue("Wave");  // queueing is still allowed behind the lock
  EXPECT_EQ(c->QueuedCount(0), 1u);

  // Force overrides the lock, and a fade of 0 takes effect inside the call. The play, the lock,
  // the queue and the layer weight are all gone without a step in between.
  c->InterruptLayer(0, 0, true);
  EXPECT_FALSE(c->IsLayerLocked(0));
  EXPECT_FALSE(c->IsLayerPlaying(0));
  EXPECT_EQ(c->QueuedCount(0), 0u);
  EXPECT_EQ(animator->GetLayerWeight(0), 0);
  c->Play("Wave");
  EXPECT_TRUE(c->IsLayerPlaying(0));
}

TEST_F(AnimationControllerTest, TheLockEndsWithItsRequest) {
  c->Play("Wave", 0, 0, false, false, true);
  // No interrupt is made here, so the end of the 0.6 s clip has to release the lock; otherwise the
  // layer would go on refusing plays.
  ASSERT_TRUE(h.RunUntil([&] { return !c->IsLayerPlaying(0); }, 200));
  EXPECT_FALSE(c->IsLayerLocked(0));
}

TEST_F(AnimationControllerTest, InterruptFadesTheLayerAndForgetsTheRememberedLoop) {
  c->Play("Idle", 0, 0, true);
  h.RunSeconds(0.1);
  c->InterruptLayer(0, 0.4f);
  h.RunSeconds(0.2);
  // Halfway through the fade the weight is 1 - 0.2 / 0.4 = 0.5.
  EXPECT_NEAR(animator->GetLayerWeight(0), 0.5f, 0.08f);
  h.RunSeconds(0.25);
  EXPECT_EQ(animator->GetLayerWeight(0), 0);
  // No loop to return to any more.
  bool waved = false;
  // This play asks to return to a loop, but the interrupt dropped Idle. The layer therefore fades
  // out with Wave still as its state.
  c->Play("Wave", 0, 0, false, true, false, [&] { waved = true; });
  ASSERT_TRUE(h.RunUntil([&] { return waved; }, 200));
  h.RunSeconds(0.3);
  EXPECT_TRUE(InState("Wave"));
  EXPECT_EQ(animator->GetLayerWeight(0), 0);
}

TEST_F(AnimationControllerTest, AnEmptyStateNameIsAnArgumentErrorAndQueuesNothing) {
  c->Play("Attack");
  // Caught by hand because the message is checked as well as the type; it must hold both the
  // explanation and the parameter's name.
  try {
    c->Queue("");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Animation stateName cannot be null or empty."), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("stateName"), std::string::npos);
  }
  EXPECT_THROW(c->Play(""), std::invalid_argument);
  EXPECT_EQ(c->QueuedCount(0), 0u);
  EXPECT_TRUE(c->IsLayerPlaying(0));  // the bad call left the running play alone
}

TEST_F(AnimationControllerTest, InvalidLayersAreReportedAndDropped) {
  // The definition has layers 0 and 1, so these indexes lie outside it at both ends. Each call
  // logs its own warning and leaves no request behind.
  c->Play("Attack", 2);
  c->Queue("Attack", -1);
  c->InterruptLayer(7);
  EXPECT_EQ(logs.Count(Level::Warning, "Invalid layer index 2. Aborting request."), 1);
  EXPECT_EQ(logs.Count(Level::Warning, "Invalid layer index -1. Aborting request."), 1);
  EXPECT_EQ(logs.Count(Level::Warning, "Invalid layer index 7. Aborting request."), 1);
  EXPECT_FALSE(c->IsAnyLayerPlaying());
}

TEST_F(AnimationControllerTest, AStateWithoutClipLengthIsTreatedAsLooping) {
  bool completed = false;
  // Pose is requested as a one-shot with a lock and a callback. Treated as a loop, it gives way to
  // the queued Wave and releases its lock, but its callback is not run.
  c->Play("Pose", 0, 0, false, false, true, [&] { completed = true; });
  c->Queue("Wave");
  ASSERT_TRUE(h.RunUntil([&] { return FadingTo("Wave") || InState("Wave"); }, 200));
  EXPECT_EQ(
      logs.Count(Level::Warning, "Could not determine clip length for 'Pose' on layer 0. Treating as looping state."),
      1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(c->IsLayerLocked(0));
}

TEST_F(AnimationControllerTest, LeavingTheStateEndsThePlayWithoutItsCallback) {
  bool completed = false;
  c->Play("Attack", 0, 0, false, false, false, [&] { completed = true; });
  c->Queue("Wave", 0, 0);
  // Attack is only 0.3 s into its 1 s clip here, so it cannot have ended by itself when the state
  // changes below. Wave is queued with no fade and must be in place within three steps.
  h.RunSeconds(0.3);
  animator->Play(engine::animation::StringToHash("Idle"));  // something else moved the layer
  h.RunSeconds(0.06);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(InState("Wave"));  // the queue went on at once
}

TEST_F(AnimationControllerTest, LayersPlayIndependently) {
  c->Play("Attack", 0, 0);
  c->Play("Blink", 1, 0);
  EXPECT_TRUE(c->IsLayerPlaying(0));
  EXPECT_TRUE(c->IsLayerPlaying(1));
  // 0.6 s lies past the 0.4 s of Blink and short of the 1 s of Attack, so the two layers must give
  // different answers.
  h.RunSeconds(0.6);
  EXPECT_TRUE(c->IsLayerPlaying(0));
  EXPECT_FALSE(c->IsLayerPlaying(1));
  EXPECT_TRUE(c->IsAnyLayerPlaying());
}

TEST_F(AnimationControllerTest, DisablingForgetsQueuesLocksAndLoops) {
  c->Queue("Idle", 0, 0, true);
  // The last flag asks for a lock. Idle has no fade in to wait for, so a single step is enough to
  // bring Attack and its lock into force.
  c->Queue("Attack", 0, 0, false, false, true);
  h.Step();
  EXPECT_TRUE(c->IsLayerLocked(0));
  c->SetEnabled(false);
  EXPECT_FALSE(c->IsAnyLayerPlaying());
  EXPECT_FALSE(c->IsLayerLocked(0));
  // Requests while it cannot run are dropped silently.
  c->Play("Wave");
  EXPECT_FALSE(c->IsAnyLayerPlaying());
  c->SetEnabled(true);
  // The controller is enabled again, but a disabled animator is reason enough to drop a request.
  animator->SetEnabled(false);
  c->Play("Wave");
  EXPECT_FALSE(c->IsAnyLayerPlaying());
  animator->SetEnabled(true);
  bool waved = false;
  c->Play("Wave", 0, 0, false, true, false, [&] { waved = true; });  // the remembered loop is gone
  ASSERT_TRUE(h.RunUntil([&] { return waved; }, 200));
  h.RunSeconds(0.3);
  EXPECT_EQ(animator->GetLayerWeight(0), 0);
}

TEST_F(AnimationControllerTest, ParametersGoThroughTheHashCachesOnlyWhileItCanRun) {
  c->SetFloat("speed", 2.5f);
  c->SetBool("run", true);
  c->SetInt("level", 4);
  c->SetTrigger("jump");
  using engine::animation::StringToHash;
  EXPECT_FLOAT_EQ(animator->GetFloat(StringToHash("speed")), 2.5f);
  EXPECT_TRUE(animator->GetBool(StringToHash("run")));
  EXPECT_EQ(animator->GetInteger(StringToHash("level")), 4);
  EXPECT_TRUE(animator->GetBool(StringToHash("jump")));
  EXPECT_EQ(AnimationController::StateHash("Idle"), StringToHash("Idle"));
  EXPECT_EQ(AnimationController::ParameterHash("speed"), StringToHash("speed"));
  // With the animator disabled the write is dropped, so the value set earlier must still be there.
  animator->SetEnabled(false);
  c->SetFloat("speed", 9);
  EXPECT_FLOAT_EQ(animator->GetFloat(StringToHash("speed")), 2.5f);
}
