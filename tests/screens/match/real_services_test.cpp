// With the application's feedback installed, the match code reaches the match scene's real sound and floating-text
// managers.
#include <gtest/gtest.h>

#include "app/services/manager_feedback.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/ui/text.hpp"
#include "scene_fixture.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/media/sound_manager.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

TEST_F(SceneTest, ATurnChangeShowsItsFloatingTextAndTheStartPlaysItsSound) {
  app::ManagerFeedback managers;
  feedback::Installation installed(managers);
  SetOpponent("op");
  engine::content::InstallLoader(nullptr);  // the game's own content, sounds included
  ASSERT_TRUE(engine::audio::Open());
  MakeScene();
  SoundManager* sound = SoundManager::Instance();
  HoverTextSpawner* texts = HoverTextSpawner::Instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(texts, nullptr);

  Feed("game_started", StateData(33, {{2, "me"}, {30, "op"}}, "me"));
  ASSERT_TRUE(h.RunUntil([&] { return sound->PlayingEffect("SFX_StartWar_2") != nullptr; }, 600, -1, 2));
  ASSERT_TRUE(h.RunUntil([&] { return !texts->IsDisplaying(); }, 600));

  Feed("turn_changed", R"({"current_turn":"op"})");
  ASSERT_TRUE(texts->IsDisplaying());
  ASSERT_NE(texts->Showing(), nullptr);
  auto* label = texts->Showing()->GetComponentInChildren<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "نوبت حریف");
  h.RunSeconds(1.5);
  EXPECT_FALSE(texts->IsDisplaying()) << "it rose, faded and went";

  // The match controller stops effects by name through the same manager.
  feedback::StopSound("SFX_StartWar_2");
  EXPECT_EQ(sound->PlayingEffect("SFX_StartWar_2"), nullptr);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_map
