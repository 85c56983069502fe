#include "support/watched_loader.hpp"

#include <thread>

#include "support/engine_harness.hpp"

namespace testing_support {

engine::content::LoadHandle WatchedLoader::LoadAssetAsync(const std::string& key) {
  engine::content::LoadHandle handle = files.LoadAssetAsync(key);
  outstanding.push_back(handle);
  return handle;
}

bool WatchedLoader::Busy() {
  std::erase_if(outstanding, [](const engine::content::LoadHandle& h) { return !h.IsValid() || h.IsDone(); });
  return !outstanding.empty();
}

bool WatchedLoader::WaitUntilIdle(EngineHarness& harness, std::chrono::steady_clock::duration patience) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  for (int idleFrames = 0; idleFrames < 2;) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    if (Busy()) {
      idleFrames = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      ++idleFrames;
    }
    harness.Step(0);
  }
  return true;
}

}  // namespace testing_support
