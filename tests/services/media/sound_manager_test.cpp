/*
 * Checks SoundManager with loads completed by hand, so that requests, arriving clips and playback
 * can be put in an exact order. A test plays a clip by name, completes the matching entry in the
 * loader's list, advances the clock and looks at the sources on the manager's node. A replaced or
 * stopped source leaves its node only at the end of a frame, so counts of sources are read after a
 * step. Switches and volumes are checked through the stored settings and the mixer levels.
 */
#include "services/media/sound_manager.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "sound_fixture.hpp"

using namespace Tarkamon;
using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::log::Level;
using media_test::SoundTest;

namespace {

class SoundManagerTest : public SoundTest {
 protected:
  SoundManager* Make() {
    auto* sm = engine::CreateNode("Sound")->AddComponent<SoundManager>();
    h.Step();  // Start
    return sm;
  }
  // Effect sources live on the manager's own node; the music and template sources on its children.
  size_t EffectSources(SoundManager* sm) { return sm->GetNode()->GetComponents<AudioSource>().size(); }
  // Completes the load with this index, counted in the order of the requests, with a tone of the
  // given length. It throws if no such request was made.
  void Finish(size_t op, double seconds) { loader->ops.at(op)->Succeed(AudioClip::Tone("clip", seconds)); }
};

}  // namespace

TEST_F(SoundManagerTest, StartAppliesTheStoredSwitchesAndTheTutorialRule) {
  struct Case {
    int tutorial;       // -1: key absent
    const char* music;  // nullptr: key absent
    const char* sfx;
    bool musicOn, sfxOn;
  };
  // Once the tutorial is done only the exact text "on" turns a switch on; the last row shows that
  // "yes" and "ON" count as off.
  const Case cases[] = {
      {0, "off", "off", true, true},  // before the tutorial is done every start turns sound on
      {-1, "off", "off", true, true}, {1, "off", "on", false, true},
      {1, "on", "off", true, false},  {1, nullptr, nullptr, false, false},  // a missing value counts as off
      {1, "yes", "ON", false, false},
  };
  for (const auto& c : cases) {
    // Each case starts from empty settings, or a value stored by the previous one would stand in
    // for a key meant to be absent.
    engine::settings::Install(nullptr);
    auto& store = engine::settings::Current();
    if (c.tutorial >= 0) store.SetInt("Tuturial", c.tutorial);
    if (c.music) store.SetString("music", c.music);
    if (c.sfx) store.SetString("sfx", c.sfx);
    engine::audio::MainMixer().ClearAllFloats();
    auto* sm = Make();
    EXPECT_EQ(sm->musicToggle, c.musicOn) << c.tutorial << c.music;
    EXPECT_EQ(sm->sfxToggle, c.sfxOn) << c.tutorial << c.sfx;
    EXPECT_FLOAT_EQ(Db("Music"), c.musicOn ? 0 : -80);
    EXPECT_FLOAT_EQ(Db("SFX"), c.sfxOn ? 0 : -80);
    // The rule is also written back: the "off" stored above has been replaced by "on" in both
    // settings.
    if (c.tutorial <= 0) {
      EXPECT_EQ(store.GetString("music"), "on");
      EXPECT_EQ(store.GetString("sfx"), "on");
    }
    // Must be gone before the next Make, because a second manager is destroyed as a duplicate
    // while the first one exists.
    engine::Engine::Current().DestroyImmediate(sm->GetNode());
  }
}

TEST_F(SoundManagerTest, ChangeVolumeWritesDecibelsNeverMinusInfinity) {
  auto* sm = Make();
  struct Case {
    SoundType type;
    float value, db;
  };
  // The level is 20 × log10(value), so 0.1 gives -20 and 0.5 gives -6.0206. Values are first held
  // between 0.0001 and 1, which turns 0 and -3 into -80 dB and 4 into 0 dB.
  const Case cases[] = {{SoundType::Music, 1, 0},         {SoundType::Music, 0.1f, -20},
                        {SoundType::Music, 0, -80},       {SoundType::SFX, -3, -80},
                        {SoundType::SFX, 4, 0},           {SoundType::Master, 0.5f, -6.0206f},
                        {SoundType::Master, 0.0001f, -80}};
  for (const auto& c : cases) {
    sm->ChangeVolume(c.type, c.value);
    EXPECT_NEAR(Db(std::string(SoundTypeName(c.type)).c_str()), c.db, 1e-3) << c.value;
  }
}

TEST_F(SoundManagerTest, TogglesFlipStoreAndApplyTheSwitch) {
  // Without this Start would force both switches on whatever is stored.
  engine::settings::Current().SetInt("Tuturial", 1);
  engine::settings::Current().SetString("music", "on");
  engine::settings::Current().SetString("sfx", "on");
  auto* sm = Make();
  // The call returns the new state of the switch, not the one it had before.
  EXPECT_FALSE(sm->MusicToggle());
  EXPECT_EQ(engine::settings::Current().GetString("music"), "off");
  EXPECT_FLOAT_EQ(Db("Music"), -80);
  EXPECT_TRUE(sm->MusicToggle());
  EXPECT_EQ(engine::settings::Current().GetString("music"), "on");
  EXPECT_FLOAT_EQ(Db("Music"), 0);
  EXPECT_FALSE(sm->SFXToggle());
  EXPECT_EQ(engine::settings::Current().GetString("sfx"), "off");
  EXPECT_FLOAT_EQ(Db("SFX"), -80);
  EXPECT_FLOAT_EQ(Db("Music"), 0);
}

TEST_F(SoundManagerTest, PlayingTheSameClipTwiceLeavesOneInstanceAndOneLoad) {
  auto* sm = Make();
  sm->PlayEffect("SFX_clocktick");
  sm->PlayEffect("SFX_clocktick");
  ASSERT_EQ(loader->ops.size(), 1u);  // the second request joins the load in flight
  EXPECT_EQ(loader->ops[0]->Key(), "Assets/Sounds/SFX_clocktick.mp3");
  Finish(0, 1.0);
  h.Step();  // end of frame: the replaced source is gone
  EXPECT_EQ(sm->PlayingEffectCount(), 1u);
  EXPECT_EQ(EffectSources(sm), 1u);
  AudioSource* running = sm->PlayingEffect("SFX_clocktick");
  ASSERT_TRUE(running);
  EXPECT_TRUE(running->IsPlaying());
  // Played again once loaded: still one, and no new load.
  sm->PlayEffect("SFX_clocktick");
  h.Step();
  EXPECT_EQ(EffectSources(sm), 1u);
  EXPECT_NE(sm->PlayingEffect("SFX_clocktick"), nullptr);
  EXPECT_EQ(loader->ops.size(), 1u);
}

TEST_F(SoundManagerTest, TheOlderPlaysTimerDoesNotDestroyTheNewerPlay) {
  auto* sm = Make();
  sm->PlayEffect("SFX_Button");
  Finish(0, 1.0);
  h.RunSeconds(0.5);
  sm->PlayEffect("SFX_Button");  // replaces the first, which has 0.5 s left on its timer
  h.Step();
  AudioSource* newer = sm->PlayingEffect("SFX_Button");
  ASSERT_TRUE(newer);
  // The first play would have ended 1 s after its start and is now 1.25 s old, counting 0.5 s, one
  // step and 0.7 s. The newer one is only 0.75 s old, and the next wait takes it to 1.25 s, past
  // its own end.
  h.RunSeconds(0.7);  // past the first timer
  EXPECT_EQ(sm->PlayingEffect("SFX_Button"), newer);
  EXPECT_EQ(EffectSources(sm), 1u);
  h.RunSeconds(0.5);  // past the newer play's own end
  EXPECT_EQ(sm->PlayingEffect("SFX_Button"), nullptr);
  EXPECT_EQ(EffectSources(sm), 0u);
}

TEST_F(SoundManagerTest, EffectSettingsFollowTheCall) {
  auto* sm = Make();
  // Asks for a random pitch between 0.95 and 1.05, so only the range can be checked. The second
  // effect gives no pitch and must stay at 1.
  sm->PlayEffect("SFX_ball", false, 0.3f, true, 0.95f, 1.05f);
  sm->PlayEffect("SFX_RubberBand", false, 1.5f);
  Finish(0, 1.0);
  Finish(1, 1.0);
  AudioSource* ball = sm->PlayingEffect("SFX_ball");
  AudioSource* band = sm->PlayingEffect("SFX_RubberBand");
  ASSERT_TRUE(ball && band);
  EXPECT_FLOAT_EQ(ball->volume, 0.3f);
  EXPECT_GE(ball->pitch, 0.95f);
  EXPECT_LE(ball->pitch, 1.05f);
  EXPECT_FLOAT_EQ(band->volume, 1.0f);  // clamped
  EXPECT_FLOAT_EQ(band->pitch, 1.0f);
  // An effect takes its mixer group from sfxSource, which is how the SFX switch and volume reach
  // it.
  EXPECT_EQ(band->outputAudioMixerGroup, sm->sfxSource->outputAudioMixerGroup);
  EXPECT_EQ(band->outputAudioMixerGroup->Name(), "SFX");
}

TEST_F(SoundManagerTest, StopEffectStopsTheRunningEffectByName) {
  auto* sm = Make();
  sm->PlayEffect("SFX_war", true);
  Finish(0, 1.0);
  AudioSource* war = sm->PlayingEffect("SFX_war");
  ASSERT_TRUE(war);
  h.RunSeconds(3);  // looping: no timer ends it
  EXPECT_TRUE(war->IsPlaying());
  sm->StopEffect("SFX_war");
  // The sound stops inside the call, but its source is removed only with the step below.
  EXPECT_FALSE(war->IsPlaying());
  h.Step();
  EXPECT_EQ(EffectSources(sm), 0u);
  sm->StopEffect("SFX_war");  // nothing left: nothing happens
  sm->StopEffect("never_played");
}

TEST_F(SoundManagerTest, AClipWithoutContentPlaysNothingAndTheNextRequestTriesAgain) {
  auto* sm = Make();
  sm->PlayEffect("SFX_missing");
  loader->ops[0]->Fail("no such file");
  EXPECT_EQ(logs.Count(Level::Error, "Failed to load asset at: Assets/Sounds/SFX_missing.mp3"), 1);
  EXPECT_EQ(EffectSources(sm), 0u);
  // A failed load is not kept, so the same name asks the loader again and the count goes to 2. The
  // empty name further down asks for nothing and leaves it there.
  sm->PlayEffect("SFX_missing");
  EXPECT_EQ(loader->ops.size(), 2u);
  sm->PlayEffect("");
  EXPECT_EQ(loader->ops.size(), 2u);
}

TEST_F(SoundManagerTest, PlayMusicStartsTheMusicSourceEvenWhenTheLoadFails) {
  auto* sm = Make();
  sm->PlayMusic("Music_Menu");
  auto menu = AudioClip::Tone("Music_Menu", 2);
  loader->ops[0]->Succeed(menu);
  // No step is needed: completing the load sets the clip and starts the source within the same
  // call.
  EXPECT_EQ(sm->musicSoruce->clip, menu);
  EXPECT_TRUE(sm->musicSoruce->IsPlaying());
  EXPECT_TRUE(sm->musicSoruce->loop);
  sm->PlayMusic("Music_Missing");
  loader->ops[1]->Fail("no such file");
  EXPECT_EQ(sm->musicSoruce->clip, menu);  // the previous clip, started again
  EXPECT_TRUE(sm->musicSoruce->IsPlaying());
}

TEST_F(SoundManagerTest, ASecondManagerIsDestroyedAndTheFirstSurvivesSceneChanges) {
  auto* first = Make();
  engine::CreateNode("Sound2")->AddComponent<SoundManager>();
  // The second manager finds the first in place and is gone after this step, leaving Instance
  // unchanged.
  h.Step();
  EXPECT_EQ(SoundManager::Instance(), first);
  EXPECT_EQ(engine::Engine::Current().FindObjectsOfType<SoundManager>(true).size(), 1u);
  // Its place in the persistent scene is what keeps the manager alive when the active scene is
  // replaced.
  EXPECT_EQ(first->GetNode()->GetScene(), &engine::Engine::Current().PersistentScene());
}
