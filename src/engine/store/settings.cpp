#include "engine/store/settings.hpp"

#include <mutex>

#include "engine/store/paths.hpp"

namespace engine::settings {
namespace {

std::mutex mutex;

std::unique_ptr<KeyValueStore>& Slot() {
  static std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryKeyValueStore>();
  return store;
}

}  // namespace

KeyValueStore& Current() {
  std::lock_guard lock(mutex);
  return *Slot();
}

void Install(std::unique_ptr<KeyValueStore> store) {
  std::lock_guard lock(mutex);
  Slot() = store ? std::move(store) : std::make_unique<MemoryKeyValueStore>();
}

std::filesystem::path DefaultFile() { return paths::DataDirectory() / "settings.db"; }

std::unique_ptr<KeyValueStore> OpenDefault() { return std::make_unique<SqliteKeyValueStore>(DefaultFile()); }

}  // namespace engine::settings
