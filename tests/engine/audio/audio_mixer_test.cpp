#include "engine/audio/audio_mixer.hpp"

#include <gtest/gtest.h>

#include "engine/audio/decibels.hpp"

using namespace engine::audio;

TEST(Decibels, LinearVolumesAndDecibelsConvertWithMinus80AsSilence) {
  struct Case {
    float linear, db;
  };
  for (Case c : {Case{1, 0}, Case{0.1f, -20}, Case{0.01f, -40}, Case{0, -80}, Case{-1, -80}})
    EXPECT_NEAR(LinearToDecibels(c.linear), c.db, 1e-4) << c.linear;
  EXPECT_FLOAT_EQ(DecibelsToLinear(0), 1);
  EXPECT_NEAR(DecibelsToLinear(-20), 0.1f, 1e-6);
  EXPECT_EQ(DecibelsToLinear(-80), 0);
  EXPECT_EQ(DecibelsToLinear(-200), 0);
}

TEST(AudioMixer, TheMainMixerHasTheGameGroupsAndParameters) {
  AudioMixer& m = MainMixer();
  m.ClearAllFloats();
  ASSERT_TRUE(m.FindGroup("Master"));
  EXPECT_EQ(m.FindGroup("Music")->Parent(), m.FindGroup("Master"));
  EXPECT_EQ(m.FindGroup("SFX")->Parent(), m.FindGroup("Master"));
  for (const char* p : {"Master", "Music", "SFX", "MasterVolume", "MusicVolume", "SFXVolume"}) {
    float db = 1;
    EXPECT_TRUE(m.GetFloat(p, db)) << p;
    EXPECT_EQ(db, 0) << p;
  }
  float db = 0;
  EXPECT_FALSE(m.GetFloat("Voice", db));
  EXPECT_FALSE(m.SetFloat("Voice", -3));
}

TEST(AudioMixer, GainsMultiplyDownTheTreeAndAcrossParametersOfAGroup) {
  AudioMixer m("test");
  MixerGroup* master = m.AddGroup("Master", nullptr);
  MixerGroup* music = m.AddGroup("Music", master);
  m.ExposeParameter("Master", master);
  m.ExposeParameter("Music", music);
  m.ExposeParameter("MusicVolume", music);
  EXPECT_FLOAT_EQ(m.Gain(music), 1);
  m.SetFloat("Master", -20);
  m.SetFloat("MusicVolume", -20);
  EXPECT_NEAR(m.Gain(master), 0.1f, 1e-6);
  EXPECT_NEAR(m.Gain(music), 0.01f, 1e-6);
  m.SetFloat("Music", -80);
  EXPECT_EQ(m.Gain(music), 0);
  EXPECT_NEAR(m.Gain(master), 0.1f, 1e-6);
  // Out-of-range values are clamped to the mixer's range.
  m.SetFloat("Master", -500);
  float db = 0;
  m.GetFloat("Master", db);
  EXPECT_EQ(db, -80);
  m.SetFloat("Master", 99);
  m.GetFloat("Master", db);
  EXPECT_EQ(db, 20);
  m.ClearFloat("Master");
  m.GetFloat("Master", db);
  EXPECT_EQ(db, 0);
}
