#include "app/services/persistent_services.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/catalogue/rarity_manager.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/session/game_session.hpp"
#include "game/session/match_maker.hpp"
#include "net/socket/network_monitor.hpp"
#include "net/socket/socket_connection.hpp"
#include "services/feedback/feedback.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "services/media/sound_manager.hpp"
#include "support/engine_harness.hpp"
#include "ui/effects/number_counter.hpp"
#include "ui/error_panel/error_panel.hpp"

namespace {

using namespace Tarkamon;

class PersistentServicesTest : public ::testing::Test {
 protected:
  PersistentServicesTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::settings::Install(nullptr);
    engine::config::Reset();
    engine::Engine& e = harness.Engine();
    e.RegisterScene("Menu", [](engine::Scene&) {});
    e.RegisterScene("Elsewhere", [](engine::Scene&) {});
    app::CreatePersistentServices(e);
  }
  ~PersistentServicesTest() override {
    feedback::Install(nullptr);
    harness.Engine().DeliverApplicationQuit();
  }

  std::vector<MatchMaker*> MatchMakers() { return harness.Engine().FindObjectsOfType<MatchMaker>(true); }

  testing_support::EngineHarness harness;
};

TEST_F(PersistentServicesTest, EachServiceExistsOnceAndSurvivesSceneChanges) {
  harness.Step();
  const void* before[] = {SocketConnection::Instance(), GameSession::Instance(),  NetworkMonitor::Instance(),
                          SoundManager::Instance(),     ErrorPanel::Instance(),   HoverTextSpawner::Instance(),
                          NumberCounter::Instance(),    RarityManager::Instance()};
  for (const void* instance : before) EXPECT_NE(instance, nullptr);
  for (const char* scene : {"Menu", "Elsewhere", "Menu"}) {
    harness.Engine().LoadScene(scene);
    harness.Step();
  }
  const void* after[] = {SocketConnection::Instance(), GameSession::Instance(),  NetworkMonitor::Instance(),
                         SoundManager::Instance(),     ErrorPanel::Instance(),   HoverTextSpawner::Instance(),
                         NumberCounter::Instance(),    RarityManager::Instance()};
  for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(before[i], after[i]) << i;
  EXPECT_EQ(harness.Engine().FindObjectsOfType<SocketConnection>(true).size(), 1u);
  EXPECT_EQ(harness.Engine().FindObjectsOfType<ErrorPanel>(true).size(), 1u);
}

TEST_F(PersistentServicesTest, EveryMenuSceneGetsOneMatchMakerForTheMatchScene) {
  harness.Engine().LoadScene("Menu");
  ASSERT_EQ(MatchMakers().size(), 1u);
  EXPECT_EQ(MatchMakers()[0]->gameScene, "Game");
  EXPECT_EQ(MatchMakers()[0]->GetNode()->GetScene(), harness.Engine().ActiveScene());
  harness.Engine().LoadScene("Elsewhere");
  harness.Step();
  EXPECT_TRUE(MatchMakers().empty()) << "it lives with the menu";
  harness.Engine().LoadScene("Menu");
  EXPECT_EQ(MatchMakers().size(), 1u);
}

TEST_F(PersistentServicesTest, TheInstalledFeedbackReachesEachManager) {
  harness.Step();
  ASSERT_NE(feedback::Current(), nullptr);
  feedback::ShowHoverText("player_turn");
  EXPECT_TRUE(HoverTextSpawner::Instance()->IsDisplaying());
  ASSERT_NE(HoverTextSpawner::Instance()->Showing(), nullptr);
  feedback::ShowHoverText("no_such_text");
  harness.RunSeconds(3);
  EXPECT_FALSE(HoverTextSpawner::Instance()->IsDisplaying());

  feedback::SetVolume(SoundType::Music, 0.1f);
  float decibels = 0;
  ASSERT_TRUE(SoundManager::Instance()->audioMixer->GetFloat("Music", decibels));
  EXPECT_NEAR(decibels, -20, 0.01);

  engine::log::CaptureSink logs;
  feedback::Vibrate(25);
  feedback::CancelVibration();
  EXPECT_EQ(logs.Count(engine::log::Level::Debug, "Vibrate 25 ms"), 1);
  EXPECT_EQ(logs.Count(engine::log::Level::Debug, "Vibration cancelled"), 1);
}

TEST_F(PersistentServicesTest, AFeedbackRequestToAManagerThatIsGoneIsSkipped) {
  harness.Step();
  harness.Engine().DestroyImmediate(SoundManager::Instance()->GetNode());
  harness.Engine().DestroyImmediate(HoverTextSpawner::Instance()->GetNode());
  ASSERT_EQ(SoundManager::Instance(), nullptr);
  ASSERT_EQ(HoverTextSpawner::Instance(), nullptr);
  engine::log::CaptureSink logs;
  feedback::PlaySound("SFX_Click_1");
  feedback::StopSound("SFX_Click_1");
  feedback::SetVolume(SoundType::SFX, 0);
  feedback::ShowHoverText("player_turn");
  harness.Step();
  EXPECT_TRUE(logs.Messages(engine::log::Level::Error).empty());
  EXPECT_TRUE(logs.Messages(engine::log::Level::Warning).empty());
}

}  // namespace
