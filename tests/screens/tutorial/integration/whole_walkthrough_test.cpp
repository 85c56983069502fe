// The whole scripted walkthrough as a player meets it: the committed steps, pressed through line by line and
// tapped at every target it shows, against the real stand-in backend on loopback.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/engine.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/tutorial/tutorial_fixture.hpp"
#include "screens/tutorial/tutorial_scenes.hpp"
#include "screens/tutorial/tuturial_manager.hpp"
#include "screens/tutorial/walkthrough_data.hpp"
#include "server/app/server.hpp"
#include "support/temp_dir.hpp"

namespace {

using Tarkamon::TuturialManager;

constexpr engine::Vec2 kBubble{540, 244};

class WholeWalkthroughTest : public tutorial_testing::TutorialFixture {
 protected:
  testing_support::TempDir dir;
};

TEST_F(WholeWalkthroughTest, PlayedThroughItEndsInLoadingWithAGuestTokenAndTheFlag) {
  tarkamon::server::ServerOptions options;
  options.DatabaseFile = dir.Path() / "server.db";
  auto backend = tarkamon::server::StartEmbedded(options);
  Tarkamon::TarkamonClient::SetBaseUrl(backend.BaseUrl());

  const auto steps = Tarkamon::tutorial::LoadWalkthrough(Tarkamon::tutorial::DefaultWalkthroughFile());
  // A line that names a target is ended by the one tap on that target; every other line by a press anywhere.
  int targetSteps = 0, lines = 0, linesEndedByTheirTarget = 0;
  for (const auto& s : steps.steps) {
    targetSteps += s.useTouch;
    lines += static_cast<int>(s.lines.size());
    linesEndedByTheirTarget += s.useTouch && !s.lines.empty();
  }

  Tarkamon::tutorial::RegisterTutorialScenes(harness.Engine());
  ASSERT_TRUE(harness.Engine().LoadScene(Tarkamon::flow::kTutorialScene));
  harness.Step();

  int presses = 0, taps = 0;
  bool sawTileAdded = false, sawRemoved = false;
  std::map<std::string, bool> wasShown;
  std::map<std::string, int> showings;  // question text -> times its card came up
  for (int guard = 0; guard < 40000 && !InLoading(); ++guard) {
    auto* manager = engine::Engine::Current().FindObjectOfType<TuturialManager>();
    ASSERT_NE(manager, nullptr);
    if (manager->Ended()) {
      harness.RunUntil([&] { return InLoading(); }, 2000, 1.0 / 60, 2);
      break;
    }
    engine::Node* cue = manager->continueCue;
    ASSERT_NE(cue, nullptr);
    engine::Node* root = manager->GetNode();
    // What a line says is on screen when it says it: the tile counter has counted the tile just won.
    if (manager->IsAvatar() && manager->avatar->ActiveSelf() &&
        manager->mirzolanMassage->GetText().find("یه خونه به خونه‌هات اضافه شد") !=
            std::string::npos) {
      EXPECT_TRUE(FindDeep(root, "PlayerScore_4")->ActiveInHierarchy());
      EXPECT_FALSE(FindDeep(root, "PlayerScore_3")->ActiveInHierarchy());
      sawTileAdded = true;
    }
    // Each question card that comes up is counted once per showing; the one called hard is another question.
    for (const char* name : {"QuestionPanel", "HardQuestionPanel"}) {
      engine::Node* card = FindDeep(root, name);
      ASSERT_NE(card, nullptr) << name;
      const bool shown = card->ActiveInHierarchy();
      if (shown && !wasShown[name]) ++showings[FindDeep(card, "Question")->GetComponent<engine::Text>()->GetText()];
      wasShown[name] = shown;
    }
    if (manager->IsAvatar() && manager->avatar->ActiveSelf() &&
        manager->mirzolanMassage->GetText().find("سؤال سختیه") != std::string::npos) {
      EXPECT_TRUE(FindDeep(root, "HardQuestionPanel")->ActiveInHierarchy());
      EXPECT_FALSE(FindDeep(root, "QuestionPanel")->ActiveInHierarchy());
    }
    // An option the help removed shows only "حذف شد": its card hides the old text completely.
    for (const char* name : {"Hard_Option_3_Removed", "Hard_Option_4_Removed"})
      if (engine::Node* removed = FindDeep(root, name); removed && removed->ActiveInHierarchy()) {
        const engine::Node* face = removed->Find("Face");
        ASSERT_NE(face, nullptr);
        const engine::Image* card = face->GetComponent<engine::Image>();
        EXPECT_GE(card->color.a, 0.999f) << name;
        sawRemoved = true;
      }
    if (engine::Node* target = manager->ActiveTarget(); target && manager->CanTouch()) {
      EXPECT_FALSE(cue->ActiveInHierarchy()) << "the line names its target: no cue to tap anywhere";
      Tap(target);
      ++taps;
    } else if (manager->IsAvatar() && manager->avatar->ActiveSelf() && manager->CanTouch()) {
      EXPECT_TRUE(cue->ActiveInHierarchy())
          << "a line waiting for a press says so: " << manager->mirzolanMassage->GetText();
      Press(kBubble);
      ++presses;
    } else {
      harness.Step();
    }
  }
  ASSERT_TRUE(InLoading());
  EXPECT_TRUE(sawTileAdded);
  EXPECT_EQ(showings.size(), 2u) << "two questions";
  for (const auto& [question, times] : showings) EXPECT_LE(times, 2) << question << " asked " << times << " times";
  EXPECT_TRUE(sawRemoved);
  EXPECT_EQ(taps, targetSteps);
  EXPECT_EQ(presses, lines - linesEndedByTheirTarget) << "one press per line that does not name a target";
  EXPECT_EQ(engine::settings::Current().GetInt("Tuturial"), 1);
  EXPECT_FALSE(Tarkamon::TarkamonClient::Token().empty());
  EXPECT_EQ(engine::settings::Current().GetString(Tarkamon::TarkamonClient::kTokenKey),
            Tarkamon::TarkamonClient::Token());
  EXPECT_FALSE(log.Contains(engine::log::Level::Error, "[Tutorial]"));

  // One design event per step, numbered from 1, each once.
  std::map<std::string, int> events;
  for (const auto& name : DesignEvents()) ++events[name];
  for (size_t i = 1; i <= steps.steps.size(); ++i)
    EXPECT_EQ(events["Tutorial:Intro:Step_" + std::to_string(i)], 1) << i;
  EXPECT_EQ(events.count("Tutorial:Intro:Step_" + std::to_string(steps.steps.size() + 1)), 0u);
  backend.Stop();
}

}  // namespace
