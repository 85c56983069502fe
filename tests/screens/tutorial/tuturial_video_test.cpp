/*
 * Plays video walkthroughs in a headless engine and checks how one part gives way to the next: at
 * its clip's end, after its bubble lines, or on a tap. Part describes one entry, Build creates the
 * scene and runs one frame, and RunToLoading lets it run on to the closing scene. The first entry
 * is never played, so the tests put a filler there and start at index 1.
 */
#include <gtest/gtest.h>

#include "engine/core/node.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/video/video_player.hpp"
#include "screens/tutorial/tuturial.hpp"
#include "screens/tutorial/video_scene.hpp"
#include "tutorial_fixture.hpp"

namespace {

using Tarkamon::Tuturial;
using Tarkamon::tutorial::VideoPartData;
using Tarkamon::tutorial::VideoWalkthroughData;

VideoPartData Part(std::string clip, bool autoNext = false, bool isTouch = false, bool isAvatar = false) {
  VideoPartData p;
  p.clip = std::move(clip);
  p.autoNext = autoNext;
  p.isTouch = isTouch;
  p.isAvatar = isAvatar;
  return p;
}

class TuturialVideoTest : public tutorial_testing::TutorialFixture {
 protected:
  Tuturial* walkthrough = nullptr;
  void Build(VideoWalkthroughData data) {
    walkthrough = Tarkamon::tutorial::BuildVideoWalkthrough(data);
    harness.Step();
  }
  bool RunToLoading() {
    return harness.RunUntil([&] { return InLoading(); }, 4000, 1.0 / 60, 1);
  }
};

TEST_F(TuturialVideoTest, TheFirstPartIsNeverPlayedAndAnAutoNextPartGoesOnAtItsClipsEnd) {
  VideoWalkthroughData data;
  data.parts = {Part("tutorial/clips/never-played.webm", true), Part("tutorial/clips/answer.webm", true)};
  Build(data);
  EXPECT_EQ(walkthrough->index, 1);
  EXPECT_EQ(walkthrough->videoPlayer->clip, "tutorial/clips/answer.webm");
  EXPECT_TRUE(walkthrough->videoPlayer->IsPlaying());
  // Two of the clip's three seconds: an auto-next part must not end early.
  harness.RunSeconds(2, 1.0 / 60);
  EXPECT_FALSE(InLoading()) << "the clip lasts 3 s";
  ASSERT_TRUE(RunToLoading());
  EXPECT_GE(walkthrough ? 1 : 0, 1);
  EXPECT_EQ(engine::settings::Current().GetInt("Tuturial"), 1);
  EXPECT_FALSE(log.Contains("never-played")) << "the first entry's clip is never opened";
}

TEST_F(TuturialVideoTest, AMissingClipEndsItsPartWithOneErrorAndTheWalkthroughGoesOn) {
  VideoWalkthroughData data;
  data.parts = {Part("x"), Part("tutorial/clips/missing.webm", true), Part("tutorial/clips/clocks.webm", true)};
  Build(data);
  ASSERT_TRUE(harness.RunUntil([&] { return walkthrough->index == 2; }, 600, 1.0 / 60, 1));
  // Exactly one: a clip that cannot be opened must not be reported again on later frames.
  EXPECT_EQ(log.Count(engine::log::Level::Error, "[Video]"), 1);
  ASSERT_TRUE(RunToLoading());
}

TEST_F(TuturialVideoTest, BubbleLinesThenTheTapTargetMoveTheWalkthroughOn) {
  VideoWalkthroughData data;
  VideoPartData touch = Part("tutorial/clips/attack.webm", false, true, true);
  touch.targetPos = {120, -276};
  data.parts = {Part("x"), touch, Part("tutorial/clips/answer.webm", false, false, true)};
  // Each part with isAvatar has its group of lines: the first group goes with index 1, the second
  // with index 2, and the filler at index 0 has none.
  data.avatar = {{{"happy", "one"}, {"pointing", "two"}}, {{"cheering", "three"}}};
  Build(data);
  Tarkamon::TAvatar* avatar = walkthrough->avatar;
  engine::Node* touchPoint = walkthrough->touchPoint;
  EXPECT_TRUE(touchPoint->ActiveSelf()) << "a touch part shows its target at once";
  EXPECT_FLOAT_EQ(touchPoint->transform.localPosition.x, 120);
  EXPECT_TRUE(avatar->GetNode()->ActiveSelf());
  EXPECT_EQ(avatar->text->GetText(), "one");
  Press({540, 200});
  EXPECT_EQ(avatar->text->GetText(), "two");
  EXPECT_EQ(SoundCount("SFX_Click_2"), 1);
  Press({540, 200});
  EXPECT_FALSE(avatar->GetNode()->ActiveSelf()) << "its lines are done";
  EXPECT_EQ(walkthrough->index, 1) << "a touch part waits for its tap";
  harness.RunSeconds(0.5);
  // The node that takes the tap is a descendant found by name; touchPoint carries the position and
  // is hidden as a whole afterwards.
  Tap(FindDeep(touchPoint, "touchButton"));
  EXPECT_EQ(walkthrough->index, 2);
  EXPECT_FALSE(touchPoint->ActiveSelf());
  EXPECT_TRUE(avatar->GetNode()->ActiveSelf()) << "the next part's bubble shows";
  EXPECT_EQ(avatar->text->GetText(), "three");
  // This part has neither autoNext nor a target, so pressing away its only line is what moves it
  // on.
  Press({540, 200});
  ASSERT_TRUE(RunToLoading()) << "a part without a target goes on when its lines are done";
  EXPECT_EQ(engine::settings::Current().GetInt("Tuturial"), 1);
}

TEST_F(TuturialVideoTest, TheVideoSurfaceShrinksAndShowsTheClip) {
  VideoWalkthroughData data;
  data.parts = {Part("x"), Part("tutorial/clips/clocks.webm", true)};
  Build(data);
  // The result is not checked here: if no picture arrives in time, the texture check below fails.
  harness.RunUntil([&] { return walkthrough->rawImage->texture != nullptr; }, 600, 1.0 / 60, 1);
  // Gives the surface time to finish shrinking to 0.7 of its size.
  harness.RunSeconds(1.1);
  EXPECT_NEAR(walkthrough->rawImage->GetNode()->transform.localScale.x, 0.7f, 1e-3);
  ASSERT_TRUE(walkthrough->rawImage->texture);
  EXPECT_EQ(walkthrough->rawImage->texture->Width(), 1080);
}

}  // namespace
