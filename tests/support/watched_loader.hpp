// The game's file loader, keeping the handles it gave out, so a run that wants frames that depend on nothing but the
// frame count can wait, before game time moves on, until every picture it asked for has arrived.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/content/content_loader.hpp"

namespace testing_support {

class EngineHarness;

class WatchedLoader final : public engine::content::ContentLoader {
 public:
  engine::content::LoadHandle LoadAssetAsync(const std::string& key) override;
  bool Busy();

  // Steps frames of no time until nothing is outstanding for two frames running (a load that completes may start
  // the next one in the same frame); false when that took longer than `patience` of real time.
  bool WaitUntilIdle(EngineHarness& harness, std::chrono::steady_clock::duration patience = std::chrono::seconds(20));

 private:
  engine::content::FileContentLoader files;
  std::vector<engine::content::LoadHandle> outstanding;
};

}  // namespace testing_support
