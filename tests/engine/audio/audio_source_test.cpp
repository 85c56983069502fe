#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <set>

#include "audio_test_env.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "support/engine_harness.hpp"

using namespace engine;
using namespace engine::audio;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { audio_test::OpenDummyAudio(); }
  void SetUp() override { MainMixer().ClearAllFloats(); }
  void TearDown() override { MainMixer().ClearAllFloats(); }

  testing_support::EngineHarness h{0.1};
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
    auto* s = CreateNode("Source")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
  }
};

}  // namespace

TEST_F(AudioSourceTest, TheDummyDriverIsOpenAndClipsHaveExactLengths) {
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(DriverName(), "dummy");
  auto clip = AudioClip::Tone("tone", 0.5);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Length(), 0.5, 1.0 / Format().frequency);
}

TEST_F(AudioSourceTest, ANonLoopingSourceStopsByItselfAfterItsClipAndGivesBackItsChannel) {
  const int before = ChannelsInUse();
  auto* s = MakeSource(AudioClip::Tone("t", 1.0));
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_GE(s->Channel(), 0);
  EXPECT_EQ(ChannelsInUse(), before + 1);
  h.RunSeconds(0.9);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.9, 1e-6);
  h.RunSeconds(0.2);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->Channel(), -1);
  EXPECT_EQ(ChannelsInUse(), before);
}

TEST_F(AudioSourceTest, ALoopKeepsPlayingAndPauseHoldsItsTime) {
  auto* s = MakeSource(AudioClip::Tone("t", 0.5));
  s->loop = true;
  s->Play();
  h.RunSeconds(1.2);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.2, 1e-6);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsPaused());
  h.RunSeconds(3);
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.2, 1e-6);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipLasts) {
  auto* fast = MakeSource(AudioClip::Tone("t", 1.0));
  fast->pitch = 2;
  fast->Play();
  auto* slow = MakeSource(AudioClip::Tone("t", 1.0));
  slow->pitch = 0.5f;
  slow->Play();
  h.RunSeconds(0.6);
  EXPECT_FALSE(fast->IsPlaying());
  EXPECT_TRUE(slow->IsPlaying());
  h.RunSeconds(1.5);
  EXPECT_FALSE(slow->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeFollowsTheSourceTheMixerGroupAndTheDistance) {
  auto* s = MakeSource(AudioClip::Tone("t", 5));
  s->loop = true;
  s->volume = 0.5f;
  s->outputAudioMixerGroup = MainMixer().FindGroup("Music");
  s->Play();
  EXPECT_NEAR(s->EffectiveVolume(), 0.5f, 1e-6);
  MainMixer().SetFloat("Music", -20);
  h.Step();
  EXPECT_NEAR(s->EffectiveVolume(), 0.05f, 1e-6);
  MainMixer().SetFloat("Master", -80);  // the parent silences its children
  h.Step();
  EXPECT_EQ(s->EffectiveVolume(), 0);
  MainMixer().ClearAllFloats();

  auto* listener = CreateNode("Camera")->AddComponent<AudioListener>();
  (void)listener;
  s->GetNode()->transform.localPosition = {10, 0, 0};
  s->minDistance = 1;
  s->spatialBlend = 1;
  h.Step();
  EXPECT_NEAR(s->EffectiveVolume(), 0.05f, 1e-6);  // 0.5 × 1/10
  s->spatialBlend = 0.5f;
  h.Step();
  EXPECT_NEAR(s->EffectiveVolume(), 0.5f * (1 - 0.5f * 0.9f), 1e-6);
}

TEST_F(AudioSourceTest, DisablingTheNodeStopsTheSource) {
  auto* s = MakeSource(AudioClip::Tone("t", 5));
  s->Play();
  s->GetNode()->SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->Channel(), -1);
}

TEST_F(AudioSourceTest, ChannelsGrowWhenManySourcesPlay) {
  std::vector<AudioSource*> sources;
  auto clip = AudioClip::Tone("t", 5);
  for (int i = 0; i < 70; ++i) {
    sources.push_back(MakeSource(clip));
    sources.back()->Play();
  }
  std::set<int> channels;
  for (auto* s : sources) channels.insert(s->Channel());
  EXPECT_EQ(channels.size(), 70u);
  EXPECT_EQ(channels.count(-1), 0u);
}

TEST_F(AudioSourceTest, TheGamesMp3ClipsDecodeThroughTheContentLoader) {
  content::InstallLoader(nullptr);  // the default loader over the game's assets
  content::LoadHandle handle = content::Loader().LoadAssetAsync("Assets/Sounds/SFX_Button.mp3");
  ASSERT_TRUE(h.RunUntil([&] { return handle.IsDone(); }, 5000, -1, 1));
  ASSERT_EQ(handle.Status(), content::LoadStatus::Succeeded) << handle.Error();
  auto clip = handle.ResultAs<AudioClip>();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "SFX_Button");
  EXPECT_GT(clip->Length(), 0.05);
  EXPECT_LT(clip->Length(), 0.5);
  content::InstallLoader(nullptr);
}
