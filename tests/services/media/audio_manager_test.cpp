/*
 * Checks AudioManager on a dummy audio driver: effects played from a pool of sources, music that
 * crossfades between two sources, and volumes passed to the mixer as decibels. Tests build their
 * sound data from generated tones, so clip lengths are exact, and advance a virtual clock in steps
 * of 0.05 s. Results are read from the counts of playing and idle effects, from the volumes of the
 * sources and from captured warnings.
 */
#include "services/media/audio_manager.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/time/time.hpp"
#include "sound_fixture.hpp"

using namespace Tarkamon;
using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::log::Level;
using media_test::SoundTest;

namespace {

// A mixer group is set because playing data without one logs a warning; the test for missing data
// clears it again to provoke that.
std::shared_ptr<AudioData> Data(const std::string& name, double seconds, bool loop = false, float volume = 1) {
  auto d = std::make_shared<AudioData>();
  d->SetName(name);
  d->clip = AudioClip::Tone(name, seconds);
  d->loop = loop;
  d->volume = volume;
  d->outputGroup = engine::audio::MainMixer().FindGroup("Music");
  d->spatialBlend = 0;
  return d;
}

class AudioManagerTest : public SoundTest {
 protected:
  // The pool limits are set between adding the component and its first step, so they are in place
  // when Start runs. A maximum below the capacity has been raised by the time this returns.
  AudioManager* Make(int capacity = 20, int maxSize = 40) {
    auto* node = engine::CreateNode("Audio");
    auto* am = node->AddComponent<AudioManager>();
    am->sfxPoolDefaultCapacity = capacity;
    am->sfxPoolMaxSize = maxSize;
    h.Step();  // Start
    return am;
  }
};

}  // namespace

TEST_F(AudioManagerTest, TheFortyFirstEffectIsRefused) {
  auto* am = Make();
  // No time passes in this test, so none of the effects can end and give its source back before
  // the limit of 40 is reached.
  auto sfx = Data("SFX_hit", 5);
  std::vector<AudioSource*> playing;
  for (int i = 0; i < 40; ++i) {
    playing.push_back(am->PlaySfx(sfx));
    ASSERT_NE(playing.back(), nullptr) << i;
  }
  EXPECT_EQ(am->PlayingSfxCount(), 40u);
  EXPECT_EQ(am->PlaySfx(sfx), nullptr);
  EXPECT_EQ(logs.Count(Level::Warning, "SFX pool is full (max: 40). Could not play 'SFX_hit'."), 1);
  EXPECT_EQ(am->PlayingSfxCount(), 40u);
  // One stopped: room for one more, on the source it gave back.
  am->StopSfx(playing[7]);
  EXPECT_EQ(am->IdleSfxSources(), 1u);
  EXPECT_EQ(am->PlaySfx(sfx), playing[7]);
}

TEST_F(AudioManagerTest, EffectsGoBackToThePoolAfterTheirClipInRealTime) {
  auto* am = Make();
  AudioSource* a = am->PlaySfx(Data("a", 1.0));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_TRUE(a->GetNode()->ActiveSelf());
  engine::Time::SetTimeScale(0);  // game time stands still; the release runs on real time
  // The clip's 1 s plus two steps, so that the release has had a frame to run in.
  h.RunSeconds(1.1);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(am->PlayingSfxCount(), 0u);
  EXPECT_EQ(am->IdleSfxSources(), 1u);
  EXPECT_FALSE(a->GetNode()->ActiveSelf());
  // A source at rest in the pool has its node switched off and holds no clip.
  EXPECT_EQ(a->clip, nullptr);
  // A looping effect is released after maxSfxLifetime.
  am->maxSfxLifetime = 2;
  AudioSource* loop = am->PlaySfx(Data("loop", 0.2, true));
  EXPECT_EQ(loop, a);  // reused from the pool
  // After 1.5 s the 0.2 s clip has gone round seven times and still counts as playing. After 2.1 s
  // it is past the limit of 2 s.
  h.RunSeconds(1.5);
  EXPECT_EQ(am->PlayingSfxCount(), 1u);
  h.RunSeconds(0.6);
  EXPECT_EQ(am->PlayingSfxCount(), 0u);
}

TEST_F(AudioManagerTest, EffectsArePlacedUnderTheirParentOrAtTheirPoint) {
  auto* am = Make();
  auto* holder = engine::CreateNode("Holder");
  holder->transform.localPosition = {5, 5, 0};
  AudioSource* under = am->PlaySfx(Data("u", 1), holder);
  EXPECT_EQ(under->GetNode()->Parent(), holder);
  EXPECT_EQ(under->GetNode()->WorldPosition(), (engine::Vec3{5, 5, 0}));
  AudioSource* at = am->PlaySfx(Data("p", 1), engine::Vec3{1, 2, 0});
  EXPECT_EQ(at->GetNode()->Parent(), am->GetNode());
  EXPECT_EQ(at->GetNode()->WorldPosition(), (engine::Vec3{1, 2, 0}));
  // A parent destroyed with its effect: the effect no longer counts.
  engine::Destroy(holder);
  h.Step();
  EXPECT_NE(am->PlaySfx(Data("q", 1)), nullptr);
  // These two are the effect placed at a point and the one just played; the one destroyed with its
  // holder has dropped out of the count.
  EXPECT_EQ(am->PlayingSfxCount(), 2u);
}

TEST_F(AudioManagerTest, StopAllSfxEmptiesTheRecord) {
  auto* am = Make();
  for (int i = 0; i < 3; ++i) am->PlaySfx(Data("x", 5));
  am->StopAllSfx();
  EXPECT_EQ(am->PlayingSfxCount(), 0u);
  EXPECT_EQ(am->IdleSfxSources(), 3u);
  AudioSource* stray = engine::CreateNode("Stray")->AddComponent<AudioSource>();
  am->StopSfx(stray);  // not one of ours: ignored
  EXPECT_EQ(am->IdleSfxSources(), 3u);
}

TEST_F(AudioManagerTest, MissingDataIsOnlyWarnedAbout) {
  auto* am = Make();
  // Data can be missing in two ways, as no object at all or as an object without a clip. Both end
  // in the same warning, so each pair of calls counts 2.
  auto noClip = std::make_shared<AudioData>();
  EXPECT_EQ(am->PlaySfx(nullptr), nullptr);
  EXPECT_EQ(am->PlaySfx(noClip), nullptr);
  EXPECT_EQ(logs.Count(Level::Warning, "PlaySfx was called with null AudioData or a null clip."), 2);
  am->PlayMusic(nullptr);
  am->PlayMusic(noClip);
  EXPECT_EQ(logs.Count(Level::Warning, "PlayMusic was called with null AudioData or a null clip."), 2);
  // A refused call must leave no trace: no fade was started and no music became current.
  EXPECT_EQ(am->ActiveFadeRoutineId(), 0);
  EXPECT_EQ(am->CurrentMusicData(), nullptr);
  auto unrouted = Data("unrouted", 1);
  unrouted->outputGroup = nullptr;
  am->PlaySfx(unrouted);
  EXPECT_TRUE(logs.Contains(Level::Warning, "AudioData 'unrouted' is missing an Output AudioMixerGroup."));
}

TEST_F(AudioManagerTest, APoolMaxBelowItsCapacityIsRaised) {
  auto* am = Make(20, 5);
  EXPECT_EQ(am->sfxPoolMaxSize, 20);
  EXPECT_TRUE(logs.Contains(
      Level::Warning, "SFX Pool Max Size should be greater than or equal to Default Capacity. Adjusting Max Size."));
}

TEST_F(AudioManagerTest, AnInterruptedCrossfadeLeavesTheSecondFadeInCharge) {
  auto* am = Make();
  // The primary role swaps with each track in this test: the first plays on a, the second on b and
  // the third on a again. The pointers are kept so that checks name a fixed source whatever its
  // role.
  AudioSource* a = am->musicSourceA;
  AudioSource* b = am->musicSourceB;
  am->PlayMusic(Data("first", 30, true), false);
  EXPECT_EQ(am->PrimaryMusicSource(), a);
  EXPECT_FLOAT_EQ(a->volume, 1);

  am->PlayMusic(Data("second", 30, true), true, 1.0f);  // a → b
  EXPECT_EQ(am->PrimaryMusicSource(), b);
  h.RunSeconds(0.5);
  EXPECT_GT(b->volume, 0.3f);
  EXPECT_LT(a->volume, 1.0f);

  am->PlayMusic(Data("third", 30, true, 0.8f), true, 2.0f);  // b → a, while the first fade is half way
  EXPECT_EQ(am->PrimaryMusicSource(), a);
  // The id tells which start is in charge. It stands at 3 after three PlayMusic calls, the first
  // of which asked for no fade.
  EXPECT_EQ(am->ActiveFadeRoutineId(), 3);
  const float bAtInterrupt = b->volume;
  h.RunSeconds(1.0);
  // Only the second fade moves the sources: a rises as 0.8 × k, b falls by k of itself each frame.
  const float k = 1.0f / 2.0f;
  EXPECT_NEAR(a->volume, 0.8f * k, 0.05f);
  EXPECT_LT(b->volume, bAtInterrupt);
  h.RunSeconds(1.2);
  EXPECT_FLOAT_EQ(a->volume, 0.8f);
  EXPECT_EQ(b->volume, 0);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_EQ(am->CurrentMusicData()->Name(), "third");
  h.RunSeconds(2);  // the first fade, had it gone on, would have set b to full by now
  EXPECT_EQ(b->volume, 0);
  EXPECT_FLOAT_EQ(a->volume, 0.8f);
}

TEST_F(AudioManagerTest, ATrackThatEndsClearsTheCurrentMusicUnlessPaused) {
  auto* am = Make();
  am->PlayMusic(Data("jingle", 1.0), false);
  h.RunSeconds(0.5);
  am->PauseMusic();
  EXPECT_TRUE(am->IsMusicPaused());
  // Longer than the whole clip, so the music would have been cleared if paused time counted. After
  // the resume the clip has 0.5 s left: 0.4 s more does not finish it, the next 0.3 s does.
  h.RunSeconds(2);
  EXPECT_NE(am->CurrentMusicData(), nullptr);
  am->ResumeMusic();
  EXPECT_FALSE(am->IsMusicPaused());
  h.RunSeconds(0.4);
  EXPECT_NE(am->CurrentMusicData(), nullptr);
  h.RunSeconds(0.3);
  EXPECT_EQ(am->CurrentMusicData(), nullptr);
}

TEST_F(AudioManagerTest, StopMusicFadesOutOrStopsAtOnce) {
  auto* am = Make();
  am->PlayMusic(Data("track", 30, true), false);
  AudioSource* a = am->musicSourceA;
  am->StopMusic(true, 1.0f);
  // The record of the current music is cleared at once, while the source plays on until its fade
  // is over.
  EXPECT_EQ(am->CurrentMusicData(), nullptr);
  h.RunSeconds(0.5);
  EXPECT_NEAR(a->volume, 0.5f, 0.06f);
  EXPECT_TRUE(a->IsPlaying());
  h.RunSeconds(0.6);
  EXPECT_FALSE(a->IsPlaying());

  am->PlayMusic(Data("track", 30, true), false);
  am->StopMusic(false);
  // Both sources are checked because the new track may have started on either of them.
  EXPECT_FALSE(am->musicSourceA->IsPlaying());
  EXPECT_FALSE(am->musicSourceB->IsPlaying());
}

TEST_F(AudioManagerTest, VolumesGoToTheMixerInDecibels) {
  auto* am = Make();
  // Zero has no logarithm, so it is raised to 0.0001, and 20 × log10(0.0001) = -80 dB. At the
  // other end, the 2 given below is cut to 1, which is 0 dB.
  am->SetMasterVolume(0);
  EXPECT_FLOAT_EQ(Db("MasterVolume"), -80);
  EXPECT_NEAR(am->GetMasterVolume(), 0.0001f, 1e-7);
  am->SetSfxVolume(2);
  EXPECT_FLOAT_EQ(Db("SFXVolume"), 0);
  EXPECT_FLOAT_EQ(am->GetSfxVolume(), 1);
  am->PlayMusic(Data("track", 30, true, 0.5f), false);
  am->SetMusicVolume(0.1f);
  EXPECT_NEAR(Db("MusicVolume"), -20, 1e-4);
  EXPECT_FLOAT_EQ(am->GetMusicVolume(), 0.1f);
  // The source carries the data's own volume times the music volume: 0.5 × 0.1 = 0.05.
  EXPECT_NEAR(am->PrimaryMusicSource()->volume, 0.05f, 1e-6);
  EXPECT_FLOAT_EQ(AudioManager::LinearToDecibels(0), -80);
  EXPECT_FLOAT_EQ(AudioManager::DecibelsToLinear(0), 1);
}

TEST_F(AudioManagerTest, StartReadsTheMusicVolumeFromTheMixer) {
  // Has to be set before Make, whose step runs Start. -20 dB is 10^(-20/20) = 0.1 as a linear
  // volume.
  engine::audio::MainMixer().SetFloat("MusicVolume", -20);
  auto* am = Make();
  EXPECT_NEAR(am->GetMusicVolume(), 0.1f, 1e-6);
}

TEST_F(AudioManagerTest, TheSweeperReclaimsOverdueEffectsWhenOn) {
  auto* node = engine::CreateNode("Audio");
  auto* am = node->AddComponent<AudioManager>();
  // The default depends on the build, so the test turns the sweeper on itself to behave the same
  // in each.
  EXPECT_EQ(am->sfxSweeperEnabled, AudioManager::SweeperInThisBuild());
  am->sfxSweeperEnabled = true;  // before its Start, as a scene sets it
  am->maxSfxLifetime = 1;
  am->sfxSweeperInterval = 0.5f;
  h.Step();
  am->PlaySfx(Data("long", 5));  // its own release would come after 5 s
  // The effect is overdue after 1 s and the next sweep comes at most 0.5 s later, so 1.6 s covers
  // both with two steps to spare.
  h.RunSeconds(1.6);
  EXPECT_EQ(am->PlayingSfxCount(), 0u);
  EXPECT_EQ(logs.Count(Level::Warning, "AudioManager Sweeper: Reclaiming overdue SFX source for clip 'long'."), 1);
}

TEST_F(AudioManagerTest, DestroyingTheServiceStopsItsEffects) {
  auto* am = Make();
  AudioSource* s = am->PlaySfx(Data("x", 5));
  ASSERT_TRUE(s->IsPlaying());
  auto* other = engine::CreateNode("Other");
  AudioSource* away = am->PlaySfx(Data("y", 5), other);
  // The source is destroyed in the step below, after which a plain pointer could no longer be
  // tested.
  engine::Weak<AudioSource> awayLife(away);
  engine::Destroy(am->GetNode());
  h.Step();
  EXPECT_FALSE(awayLife);  // an effect left under another parent goes too
}
