/*
 * Checks how the walkthrough and video scripts are read from JSON: a faulty entry is repaired or
 * left out and reported by its place in the file, and reading goes on with the rest. Inline texts
 * with known faults test these rules, and the committed scripts are then read by the same parsers
 * and must give no errors and name sounds and clips that exist. No scene is built; the tests look
 * at the returned data and its error list.
 */
#include "screens/tutorial/walkthrough_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/store/paths.hpp"
#include "screens/tutorial/mock_match.hpp"
#include "screens/tutorial/video_data.hpp"

namespace {

using namespace Tarkamon::tutorial;

// The parts must all occur in one and the same message, in any order, so a step's number and its
// fault cannot be matched from two different errors.
bool AnyErrorHas(const std::vector<std::string>& errors, std::initializer_list<std::string_view> parts) {
  for (const auto& e : errors) {
    bool all = true;
    for (auto p : parts) all = all && e.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// An empty name means no sound and passes. Other names carry neither folder nor extension:
// "SFX_Click_2" is looked up as Assets/Sounds/SFX_Click_2.mp3.
bool SoundExists(const std::string& clip) {
  return clip.empty() || std::filesystem::exists(engine::paths::AssetsDirectory() / "Assets/Sounds" / (clip + ".mp3"));
}

TEST(WalkthroughDataTest, BadStepsAreReportedByStepAndTheRestIsKept) {
  const char* file = R"({"steps": [
    {"name": "fine", "delay": 0, "lines": [{"mood": "happy", "text": "hi"}]},
    {"name": "no_delay", "lines": [{"text": "x"}]},
    {"name": "odd_mood", "delay": 0, "lines": [{"mood": "grumpy", "text": "x"}]},
    {"name": "silent", "delay": 1, "lines": []},
    {"name": "far", "delay": 0, "lines": [{"text": "x"}], "useTouch": true, "target": [5000, -9000]},
    {"name": "no_target", "delay": 0, "lines": [{"text": "x"}], "useTouch": true},
    {"name": "chatty_opponent", "delay": 1, "opponent": true, "lines": [{"text": "x"}]},
    {"name": "bad_type", "delay": "soon", "lines": []},
    {"name": "line_without_text", "delay": 0, "lines": [{"mood": "happy"}]},
    42
  ]})";
  // Map targets count from the map, so the parser needs the map's offset to tell whether one lies
  // on the screen.
  ScreenBounds bounds;
  bounds.mapOffset = kMapOffset;
  const WalkthroughData data = ParseWalkthrough(file, bounds);
  std::vector<std::string> names;
  for (const auto& s : data.steps) names.push_back(s.name);
  // A missing or mistyped member costs a step its place. An unknown mood, an empty line list, a
  // far target and an opponent's lines are reported, but the step stays. Five of the ten entries
  // remain.
  EXPECT_EQ(names, (std::vector<std::string>{"fine", "odd_mood", "silent", "far", "chatty_opponent"}));
  const auto& e = data.errors;
  EXPECT_TRUE(AnyErrorHas(e, {"step 2 'no_delay'", "missing member 'delay'", "left out"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 3 'odd_mood'", "unknown mood 'grumpy'"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 4 'silent'", "line list is empty"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 5 'far'", "off the screen"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 6 'no_target'", "'target'"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 7 'chatty_opponent'", "dropped"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 8 'bad_type'", "'delay'"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 9 'line_without_text'", "line 1", "'text'"}));
  EXPECT_TRUE(AnyErrorHas(e, {"step 10", "not an object"}));
  // Ten entries, of which only 'fine' has no fault, with one error each: 9.
  EXPECT_EQ(e.size(), 9u);
  // The far target now lies on the screen, and the early opponent step lost the lines nobody could pass.
  const StepData& far = data.steps[3];
  // Half the 1080 × 1920 screen is 540 by 960, so the limits of 480 and 900 keep the target's
  // centre 60 inside the edges.
  EXPECT_LE(std::abs(far.target.x + kMapOffset.x), 480);
  EXPECT_LE(std::abs(far.target.y + kMapOffset.y), 900);
  EXPECT_TRUE(data.steps[4].lines.empty());
  EXPECT_EQ(data.steps[1].lines[0].mood, "grumpy") << "the scene shows the default picture for it";
}

TEST(WalkthroughDataTest, AnUnreadableFileGivesNoStepsAndOneError) {
  for (const char* text : {"", "not json", "[]", R"({"steps": 3})"}) {
    const WalkthroughData data = ParseWalkthrough(text);
    EXPECT_TRUE(data.steps.empty()) << text;
    EXPECT_EQ(data.errors.size(), 1u) << text;
  }
  const WalkthroughData missing = LoadWalkthrough("/nonexistent/walkthrough.json");
  EXPECT_TRUE(missing.steps.empty());
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("cannot be read"), std::string::npos);
}

TEST(WalkthroughDataTest, TheCommittedWalkthroughIsCleanAndTeachesAFirstMatch) {
  ScreenBounds bounds;
  bounds.mapOffset = kMapOffset;
  const WalkthroughData data = LoadWalkthrough(DefaultWalkthroughFile(), bounds);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(data.errors.empty()) << data.errors.front();
  EXPECT_GE(data.steps.size(), 20u);
  std::set<std::string> moods;
  int opponent = 0, taps = 0;
  for (const auto& step : data.steps) {
    opponent += step.opponent;
    taps += step.useTouch;
    EXPECT_TRUE(SoundExists(step.sound)) << step.sound;
    for (const auto& line : step.lines) {
      moods.insert(line.mood);
      EXPECT_FALSE(line.text.empty()) << step.name;
      EXPECT_TRUE(SoundExists(line.sound)) << line.sound;
    }
  }
  EXPECT_GE(moods.size(), 4u);
  EXPECT_GE(opponent, 1);
  EXPECT_GE(taps, 5);
  // Goes through kMoods, not just the moods the script uses, since each one needs its picture
  // file.
  for (const char* mood : kMoods)
    EXPECT_TRUE(std::filesystem::exists(engine::paths::AssetsDirectory() / "tutorial" /
                                        (std::string("mirzolan_") + mood + ".svg")))
        << mood;
}

TEST(VideoDataTest, PartsAreCheckedOneByOne) {
  const VideoWalkthroughData data = ParseVideoWalkthrough(R"({"parts": [
    {"clip": "never.webm"},
    {"clip": "a.webm", "isTouch": true, "targetPos": [10, 20]},
    {"isTouch": true},
    {"clip": "stuck.webm"},
    {"clip": "bad.webm", "targetPos": [1]}
  ], "avatar": [[{"mood": "happy", "text": "hi"}, {"mood": "sleepy", "text": "zz"}, {"mood": "happy"}]]})");
  // Parts 3 and 5 are left out, so parts[2] is the file's fourth, "stuck.webm".
  ASSERT_EQ(data.parts.size(), 3u);
  EXPECT_FALSE(data.parts[0].autoNext) << "the first part is never played; it needs no way on";
  EXPECT_EQ(data.parts[1].targetPos.y, 20);
  EXPECT_TRUE(data.parts[2].autoNext) << "a part with no way on goes on at its clip's end";
  EXPECT_TRUE(AnyErrorHas(data.errors, {"video part 3", "'clip'"}));
  EXPECT_TRUE(AnyErrorHas(data.errors, {"video part 4", "clip's end"}));
  EXPECT_TRUE(AnyErrorHas(data.errors, {"video part 5", "targetPos"}));
  EXPECT_TRUE(AnyErrorHas(data.errors, {"bubble group 1", "sleepy"}));
  EXPECT_TRUE(AnyErrorHas(data.errors, {"bubble group 1", "without 'text'"}));
  ASSERT_EQ(data.avatar.size(), 1u);
  // The line with the unknown mood stays and the one without text is dropped, which leaves two of
  // three.
  EXPECT_EQ(data.avatar[0].size(), 2u);

  const VideoWalkthroughData committed = LoadVideoWalkthrough(DefaultVideoWalkthroughFile());
  EXPECT_TRUE(committed.errors.empty()) << committed.errors.front();
  EXPECT_GE(committed.parts.size(), 3u);
  for (const auto& part : committed.parts)
    EXPECT_TRUE(std::filesystem::exists(engine::paths::AssetsDirectory() / part.clip)) << part.clip;
}

}  // namespace
