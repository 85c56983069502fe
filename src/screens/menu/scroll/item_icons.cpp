/*
 * Resolves item pictures through two process-wide tables keyed by category and id: one holds
 * pictures that loaded, the other ids that turned out to have none. The lookup and the loader
 * consult them in the same order, but only the loader goes to the catalogue and fills them. A
 * finished load puts its id in one of the two, and later calls are answered from there until
 * ForgetItemIcons empties both.
 */
#include "screens/menu/scroll/item_icons.hpp"

#include <map>
#include <set>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "engine/log/log.hpp"
#include "ui/theme/menu_art.hpp"

namespace Tarkamon::menu {
namespace {

std::map<std::string, engine::SpritePtr>& Known() {
  static std::map<std::string, engine::SpritePtr> known;
  return known;
}
std::set<std::string>& Missing() {
  static std::set<std::string> missing;
  return missing;
}

std::string KeyOf(const std::string& category, const std::string& id) { return category + "/" + id; }

// A null asset fails both casts and gives null, so a load that threw ends up on the same path as a
// record without a picture.
engine::SpritePtr PictureOf(const std::shared_ptr<engine::content::Asset>& asset) {
  if (auto* background = dynamic_cast<const BackgroundSO*>(asset.get())) return background->Bg;
  if (auto* item = dynamic_cast<const IRewardItem*>(asset.get())) return item->RewardIcon();
  return nullptr;
}

}  // namespace

engine::SpritePtr KnownItemIcon(const std::string& category, const std::string& productId) {
  const std::string key = KeyOf(category, productId);
  if (auto it = Known().find(key); it != Known().end()) return it->second;
  if (Missing().count(key)) return theme::art::MissingPicture();
  return nullptr;
}

// Both strings are taken by value because the coroutine still reads them after the co_await, when
// the caller's arguments may be gone.
engine::Task<ItemIcon> LoadItemIcon(std::string category, std::string productId) {
  const std::string key = KeyOf(category, productId);
  if (auto it = Known().find(key); it != Known().end()) co_return ItemIcon{it->second, true};
  if (Missing().count(key)) co_return ItemIcon{theme::art::MissingPicture(), false};
  std::shared_ptr<engine::content::Asset> asset;
  if (!productId.empty()) {
    try {
      asset = co_await GameData::Get(category, productId);
    } catch (const std::exception& e) {
      engine::log::Warning("[Menu] picture of {} {} did not load: {}", category, productId, e.what());
    }
  }
  engine::SpritePtr picture = PictureOf(asset);
  if (picture && !picture->Missing()) {
    Known()[key] = picture;
    co_return ItemIcon{picture, true};
  }
  // Two loads of one id can overlap; insert reports true only for the first to get here, which
  // keeps this warning to one per id.
  if (Missing().insert(key).second)
    engine::log::Warning("[Menu] no picture for {} \"{}\"; showing the placeholder", category, productId);
  co_return ItemIcon{theme::art::MissingPicture(), false};
}

size_t MissingIconCount() { return Missing().size(); }

void ForgetItemIcons() {
  Known().clear();
  Missing().clear();
}

}  // namespace Tarkamon::menu
