#include "support/scripted_player.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/theme/widgets.hpp"

namespace {

using namespace Tarkamon;

class ScriptedPlayerTest : public ui_test::UiFixture {
 protected:
  ScriptedPlayerTest() { engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>(); }
  testing_support::ScriptedPlayer player{[this] { harness.Step(); }};
};

TEST_F(ScriptedPlayerTest, TapsButtonsByNameThroughThePointerAndTypesIntoTheFocusedField) {
  int plays = 0, settings = 0;
  theme::MakeButton(canvas, "playButton", "\u0628\u0627\u0632\u06CC", theme::ButtonKind::Primary, {0, 300})
      ->onClick.AddListener([&] { ++plays; });
  theme::MakeButton(canvas, "settingButton", "\u062A\u0646\u0638\u06CC\u0645\u0627\u062A",
                    theme::ButtonKind::Secondary, {0, -300})
      ->onClick.AddListener([&] { ++settings; });
  engine::InputField* field = theme::MakeInputField(canvas, "phoneInput", "\u0634\u0645\u0627\u0631\u0647", {0, 0});
  player.RunFrames(1);

  ASSERT_TRUE(player.Tap("playButton"));
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(settings, 0);
  ASSERT_TRUE(player.Tap("phoneInput"));
  player.Type("0912");
  EXPECT_EQ(field->GetText(), "0912");
  EXPECT_EQ(player.FindByText("\u0628\u0627\u0632\u06CC"), player.Find("playButton")->Find("Label"));
}

TEST_F(ScriptedPlayerTest, AFailedWaitNamesTheStepAndShowsWhatWasOnScreen) {
  testing_support::TempDir dir;
  player.SetScreenshots(context.get(), dir.Path());
  theme::MakeLabel(canvas, "Title", "\u0633\u0644\u0627\u0645", theme::TitleSize, {}, {600, 100});
  EXPECT_FALSE(player.WaitUntil([] { return false; }, 0.5, "the menu opens"));
  EXPECT_NE(player.Failures().find("the menu opens"), std::string::npos);
  EXPECT_NE(player.Failures().find("Title: \u0633\u0644\u0627\u0645"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "failure_1.png"));
  EXPECT_FALSE(player.Tap("noSuchButton"));
}

}  // namespace
