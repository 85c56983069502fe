#include "content/catalogue/item_assets.hpp"

#include <mutex>

#include "content/catalogue/icon_manager.hpp"
#include "engine/content/data_asset.hpp"

namespace Tarkamon {
namespace {
using engine::content::DataAssetReader;

template <class T>
std::shared_ptr<engine::content::Asset> WithIcon(const DataAssetReader& r, TemplatePtr T::*first,
                                                 const char* firstName) {
  auto asset = std::make_shared<T>();
  asset->Icon = r.SpriteField("Icon");
  asset.get()->*first = r.TemplateField(firstName);
  asset->ShopTemplate = r.TemplateField("ShopTemplate");
  return asset;
}
}  // namespace

void RegisterItemAssetKinds() {
  static std::once_flag once;
  std::call_once(once, [] {
    using engine::content::RegisterDataAssetKind;
    RegisterDataAssetKind("FlagSO",
                          [](const DataAssetReader& r) { return WithIcon(r, &FlagSO::Template, "Template"); });
    RegisterDataAssetKind("FlagBaseSO",
                          [](const DataAssetReader& r) { return WithIcon(r, &FlagBaseSO::Template, "Template"); });
    RegisterDataAssetKind("CastleSO",
                          [](const DataAssetReader& r) { return WithIcon(r, &CastleSO::Template, "Template"); });
    RegisterDataAssetKind("StickerSO", [](const DataAssetReader& r) {
      return WithIcon(r, &StickerSO::StickerTemplate, "StickerTemplate");
    });
    RegisterDataAssetKind("GoldSO",
                          [](const DataAssetReader& r) { return WithIcon(r, &GoldSO::GoldTemplate, "GoldTemplate"); });
    RegisterDataAssetKind("RubySO",
                          [](const DataAssetReader& r) { return WithIcon(r, &RubySO::RubyTemplate, "RubyTemplate"); });
    RegisterDataAssetKind("BackgroundSO", [](const DataAssetReader& r) -> std::shared_ptr<engine::content::Asset> {
      auto asset = std::make_shared<BackgroundSO>();
      asset->Bg = r.SpriteField("Bg");
      return asset;
    });
    RegisterIconListKind();
  });
}

}  // namespace Tarkamon
