/*
 * Checks that the free functions in feedback forward to the one implementation currently
 * installed, and do nothing when there is none. RecordingFeedback installs itself when constructed
 * and puts the previous implementation back when destroyed, so its scope decides who receives a
 * call. The installed pointer is shared by the tests in a process, so each must leave it as it
 * found it.
 */
#include "services/feedback/feedback.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/recording_feedback.hpp"

namespace Tarkamon {
namespace {

TEST(FeedbackTest, WithNoImplementationEveryRequestIsSkipped) {
  // If an implementation were still installed, the calls below would reach it and prove nothing
  // about the empty case.
  ASSERT_EQ(feedback::Current(), nullptr);
  feedback::PlaySound("SFX_Click_1");
  feedback::StopSound("SFX_Click_1");
  feedback::SetVolume(SoundType::Music, 0.5f);
  feedback::Vibrate(25);
  feedback::CancelVibration();
  feedback::ShowHoverText("player_turn");
  EXPECT_EQ(feedback::Current(), nullptr);
}

TEST(FeedbackTest, EachCallReachesTheInstalledImplementationWithItsParameters) {
  testing_support::RecordingFeedback fake;
  feedback::PlaySound("SFX_Click_1");
  // Every parameter differs from its default except the name, which has none, so a swapped or
  // dropped argument shows up in the checks.
  feedback::PlaySound("SFX_ball", 0.3f, true, 0.9f, 1.1f);
  feedback::StopSound("SFX_ball");
  feedback::SetVolume(SoundType::Music, 0.1f);
  feedback::SetVolume(SoundType::SFX, 0);
  feedback::Vibrate(120);
  feedback::CancelVibration();
  feedback::ShowHoverText("gold_earned");
  EXPECT_EQ(fake.requests,
            (std::vector<std::string>{"play SFX_Click_1", "play SFX_ball", "stop SFX_ball", "volume Music 0.1",
                                      "volume SFX 0", "vibrate 120", "cancel vibration", "hover gold_earned"}));
  ASSERT_EQ(fake.effects.size(), 2u);
  // An effect plays once, at full volume, within the game's fixed pitch range unless the caller says otherwise.
  const auto& plain = fake.effects[0];
  EXPECT_FALSE(plain.loop);
  EXPECT_FLOAT_EQ(plain.volume, 1);
  // The pitch range is filled in even though random pitch is off by default.
  EXPECT_FALSE(plain.randomPitch);
  EXPECT_FLOAT_EQ(plain.minPitch, 0.95f);
  EXPECT_FLOAT_EQ(plain.maxPitch, 1.05f);
  const auto& varied = fake.effects[1];
  EXPECT_FALSE(varied.loop);
  EXPECT_FLOAT_EQ(varied.volume, 0.3f);
  EXPECT_TRUE(varied.randomPitch);
  EXPECT_FLOAT_EQ(varied.minPitch, 0.9f);
  EXPECT_FLOAT_EQ(varied.maxPitch, 1.1f);
  EXPECT_EQ(fake.vibrations, std::vector<int>{120});
  EXPECT_EQ(fake.hoverTexts, std::vector<std::string>{"gold_earned"});
}

TEST(FeedbackTest, AnInstallationPutsThePreviousImplementationBackWhenItEnds) {
  testing_support::RecordingFeedback outer;
  {
    // Held in an optional so that the inner installation can be ended at a chosen point with
    // reset().
    std::optional<testing_support::RecordingFeedback> inner;
    inner.emplace();
    EXPECT_EQ(feedback::Current(), &*inner);
    feedback::PlaySound("SFX_inner");
    EXPECT_EQ(inner->played, std::vector<std::string>{"SFX_inner"});
    inner.reset();
  }
  // The outer fake is current again without being installed a second time.
  EXPECT_EQ(feedback::Current(), &outer);
  feedback::PlaySound("SFX_outer");
  EXPECT_EQ(outer.played, std::vector<std::string>{"SFX_outer"});
}

TEST(FeedbackTest, TheApplicationsInstallationLastsUntilItIsRemoved) {
  testing_support::RecordingFeedback fake;
  // Takes the fake out while the object itself lives on; a request made now is lost, not kept for
  // the next installation.
  feedback::Install(nullptr);
  feedback::ShowHoverText("skipped");
  feedback::Install(&fake);
  feedback::ShowHoverText("shown");
  feedback::Install(nullptr);
  EXPECT_EQ(fake.hoverTexts, std::vector<std::string>{"shown"});
}

}  // namespace
}  // namespace Tarkamon
