// The content catalogue: item description assets by category or kind and product id, loaded once per id for the
// life of the process and shared by every screen that asks.
//
// - Get<T>(id): the asset of kind T (FlagSO, ...) with that product id, or null. The folder follows from T
//   (GetTypeFromT); any other T has the empty folder.
// - Get(category, id): the asset of whatever kind for a category word ("flag", ...), or null.
// - Unload(id) / UnloadAll(): release cached loads.
//
// Loading, behind both: the key is "Assets/GameData/" + folder + "/" + id + ".asset". The load cache maps the id
// alone (ids are unique across categories) to the loader's handle, stored before the first wait so requests made
// while a load is in flight join it. A cached handle that is no longer valid is dropped and the id loaded again; a
// cached asset of another kind than the one asked for yields null (no log, no new load). A failed load logs
// "Failed to load asset at: " + key, leaves no entry and yields null; a load that raises (it was released before it
// finished) logs "Exception loading " + id + ": " + message, leaves no entry and raises to the caller.
// Main thread only; arguments are taken by value because the operations are asynchronous.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "content/catalogue/item_assets.hpp"
#include "engine/async/task.hpp"
#include "engine/content/asset.hpp"

namespace Tarkamon {

class GameData {
 public:
  template <class T>
  static engine::Task<std::shared_ptr<T>> Get(std::string id) {
    std::shared_ptr<engine::content::Asset> asset = co_await LoadInternal(std::move(id), GetTypeFromT<T>());
    co_return std::dynamic_pointer_cast<T>(asset);
  }

  static engine::Task<std::shared_ptr<engine::content::Asset>> Get(std::string category, std::string id);

  static void Unload(const std::string& id);
  static void UnloadAll();

  template <class T>
  static std::string GetTypeFromT() {
    if constexpr (std::is_same_v<T, StickerSO>) return "Stickers";
    if constexpr (std::is_same_v<T, FlagSO>) return "Flags";
    if constexpr (std::is_same_v<T, CastleSO>) return "Castles";
    if constexpr (std::is_same_v<T, FlagBaseSO>) return "FlagBases";
    if constexpr (std::is_same_v<T, BackgroundSO>) return "Backgrounds";
    if constexpr (std::is_same_v<T, GoldSO>) return "Gold";
    if constexpr (std::is_same_v<T, RubySO>) return "Ruby";
    return "";
  }
  static std::string GetCategoryFolder(std::string_view category);
  static std::string KeyOf(std::string_view folder, std::string_view id);

  // Diagnostics and tests.
  static bool IsCached(const std::string& id);
  static size_t CacheSize();

 private:
  static engine::Task<std::shared_ptr<engine::content::Asset>> LoadInternal(std::string id, std::string folder);
};

}  // namespace Tarkamon
