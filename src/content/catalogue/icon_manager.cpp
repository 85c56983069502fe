#include "content/catalogue/icon_manager.hpp"

#include "content/catalogue/item_assets.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/content/data_asset.hpp"
#include "engine/log/log.hpp"

namespace Tarkamon {

void IconManager::Start() { BuildDictionary(); }

void IconManager::BuildDictionary() {
  iconDictionary.clear();
  for (const auto& item : iconList) {
    if (item.id.empty()) continue;
    if (!iconDictionary.emplace(item.id, item.icon).second)
      engine::log::Warning("هشدار: آیدی تکراری پیدا شد: " + item.id + ". فقط اولین مورد ذخیره شد.");
  }
}

engine::SpritePtr IconManager::GetIcon(const std::string& id) const {
  if (id.empty()) return nullptr;
  auto it = iconDictionary.find(id);
  if (it == iconDictionary.end()) {
    engine::log::Error("آیکونی با آیدی '" + id + "' پیدا نشد!");
    return nullptr;
  }
  return it->second;
}

engine::Task<std::vector<IconItem>> IconManager::LoadDefaultIconList() {
  RegisterItemAssetKinds();
  engine::content::LoadHandle handle = engine::content::Loader().LoadAssetAsync(kDefaultListKey);
  try {
    co_await handle.Completion();
  } catch (const std::exception& e) {
    engine::log::Error("Exception loading " + std::string(kDefaultListKey) + ": " + e.what());
    co_return std::vector<IconItem>{};
  }
  auto list = handle.ResultAs<IconListAsset>();
  if (!list) {
    engine::log::Error("Failed to load asset at: " + std::string(kDefaultListKey));
    co_return std::vector<IconItem>{};
  }
  co_return list->Items;
}

void RegisterIconListKind() {
  engine::content::RegisterDataAssetKind("IconList", [](const engine::content::DataAssetReader& r) {
    auto asset = std::make_shared<IconListAsset>();
    r.ForEachRecord("items", [&](const engine::content::DataAssetReader& item) {
      asset->Items.push_back({item.String("id"), item.SpriteField("icon")});
    });
    return asset;
  });
}

}  // namespace Tarkamon
