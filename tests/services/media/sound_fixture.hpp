// The sound tests' world: a virtual-clock engine, the dummy audio driver, fresh settings and mixer, and a content
// loader the test completes by hand with generated clips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "support/engine_harness.hpp"

namespace media_test {

// Records each request in ops, in the order made, and returns a handle that stays open until a
// test calls Succeed or Fail on the entry. This lets a test look at a load in flight and count the
// loads asked for.
class ClipLoader final : public engine::content::ContentLoader {
 public:
  engine::content::LoadHandle LoadAssetAsync(const std::string& key) override {
    auto op = std::make_shared<engine::content::LoadOperation>(key);
    ops.push_back(op);
    return engine::content::LoadHandle(op);
  }
  std::vector<std::shared_ptr<engine::content::LoadOperation>> ops;
};

class SoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before opening, because SDL picks its driver then; the dummy one needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(engine::audio::Open());
  }
  void SetUp() override {
    engine::settings::Install(nullptr);
    engine::audio::MainMixer().ClearAllFloats();
    auto owned = std::make_unique<ClipLoader>();
    // Only borrowed: the next line gives up ownership, and the pointer is good until another
    // loader is installed.
    loader = owned.get();
    engine::content::InstallLoader(std::move(owned));
  }
  void TearDown() override {
    engine::content::InstallLoader(nullptr);
    engine::audio::MainMixer().ClearAllFloats();
  }

  float Db(const char* parameter) {
    // No test expects this level, so a value that was not filled in cannot pass for 0 dB.
    float db = 12345;
    engine::audio::MainMixer().GetFloat(parameter, db);
    return db;
  }

  testing_support::EngineHarness h{0.05};
  ClipLoader* loader = nullptr;
  engine::log::CaptureSink logs;
};

}  // namespace media_test
