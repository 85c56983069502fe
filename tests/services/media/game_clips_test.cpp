/*
 * Loads the effects and music tracks named in GameClips through SoundManager and checks the name
 * and length of what arrives. Unlike the other sound tests it uses the default loader, so the
 * asset files must be present.
 */
#include "services/media/game_clips.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "services/media/sound_manager.hpp"
#include "sound_fixture.hpp"

using namespace Tarkamon;

namespace {
class GameClipsTest : public media_test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Must follow the base SetUp, which installs the loader that is completed by hand.
    engine::content::InstallLoader(nullptr);  // the default loader over the game's assets
  }
};
}  // namespace

TEST_F(GameClipsTest, EveryClipAndTrackOfTheGameLoadsThroughTheSoundManager) {
  auto* sm = engine::CreateNode("Sound")->AddComponent<SoundManager>();
  h.Step();
  std::vector<std::string> names(GameClips::Effects.begin(), GameClips::Effects.end());
  names.emplace_back(GameClips::MenuMusic);
  names.emplace_back(GameClips::MatchMusic);
  std::vector<engine::Task<std::shared_ptr<engine::audio::AudioClip>>> loads;
  for (const auto& name : names) loads.push_back(sm->Get(name));
  // All loads are started first and then waited for together, since they finish over several
  // frames.
  ASSERT_TRUE(h.RunUntil(
      [&] {
        for (auto& t : loads)
          if (!t.Done()) return false;
        return true;
      },
      5000, -1, 1));
  for (size_t i = 0; i < names.size(); ++i) {
    auto clip = loads[i].Result();
    ASSERT_TRUE(clip) << names[i];
    EXPECT_EQ(clip->Name(), names[i]);
    EXPECT_GT(clip->Length(), 0.02) << names[i];
    EXPECT_LT(clip->Length(), names[i].starts_with("Music") ? 20.0 : 2.0) << names[i];
  }
  EXPECT_FALSE(logs.Contains(engine::log::Level::Error, "Failed to load"));
}
