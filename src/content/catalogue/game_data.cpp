#include "content/catalogue/game_data.hpp"

#include <map>

#include "content/catalogue/item_categories.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/log/log.hpp"

namespace Tarkamon {
namespace {
using engine::content::LoadHandle;
using engine::content::LoadStatus;

std::map<std::string, LoadHandle, std::less<>>& Cache() {
  static std::map<std::string, LoadHandle, std::less<>> cache;
  return cache;
}

// Only the entry of this very load goes: a newer load of the same id may have taken its place meanwhile.
void RemoveIfSame(const std::string& id, const LoadHandle& handle) {
  auto& cache = Cache();
  if (auto it = cache.find(id); it != cache.end() && it->second == handle) cache.erase(it);
}
}  // namespace

std::string GameData::GetCategoryFolder(std::string_view category) { return ItemCategories::Folder(category); }

std::string GameData::KeyOf(std::string_view folder, std::string_view id) {
  std::string key = "Assets/GameData/";
  key.append(folder).append("/").append(id).append(".asset");
  return key;
}

engine::Task<std::shared_ptr<engine::content::Asset>> GameData::Get(std::string category, std::string id) {
  co_return co_await LoadInternal(std::move(id), GetCategoryFolder(category));
}

engine::Task<std::shared_ptr<engine::content::Asset>> GameData::LoadInternal(std::string id, std::string folder) {
  RegisterItemAssetKinds();
  auto& cache = Cache();
  if (auto it = cache.find(id); it != cache.end()) {
    LoadHandle cached = it->second;
    // A load that failed while nobody was left to clear its entry counts as gone too.
    if (!cached.IsValid() || cached.Status() == LoadStatus::Failed) {
      cache.erase(it);
    } else {
      if (!cached.IsDone()) {
        try {
          co_await cached.Completion();
        } catch (const std::exception& e) {
          engine::log::Error("Exception loading " + id + ": " + e.what());
          RemoveIfSame(id, cached);
          throw;
        }
      }
      co_return cached.Result();
    }
  }

  const std::string key = KeyOf(folder, id);
  LoadHandle handle = engine::content::Loader().LoadAssetAsync(key);
  cache[id] = handle;
  try {
    co_await handle.Completion();
  } catch (const std::exception& e) {
    engine::log::Error("Exception loading " + id + ": " + e.what());
    RemoveIfSame(id, handle);
    throw;
  }
  if (handle.Status() == LoadStatus::Succeeded) co_return handle.Result();
  engine::log::Error("Failed to load asset at: " + key);
  RemoveIfSame(id, handle);
  co_return nullptr;
}

void GameData::Unload(const std::string& id) {
  auto& cache = Cache();
  auto it = cache.find(id);
  if (it == cache.end()) return;
  LoadHandle handle = it->second;
  cache.erase(it);
  handle.Release();
  engine::log::Info("Unloaded asset: " + id);
}

void GameData::UnloadAll() {
  auto& cache = Cache();
  auto all = std::move(cache);
  cache.clear();
  for (auto& [_, handle] : all) handle.Release();
}

bool GameData::IsCached(const std::string& id) { return Cache().count(id) > 0; }
size_t GameData::CacheSize() { return Cache().size(); }

}  // namespace Tarkamon
