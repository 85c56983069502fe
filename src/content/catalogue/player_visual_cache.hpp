// The local player's chosen cosmetics for the whole run: filled by the startup sequence, replaced entry by entry
// when the player selects another item, read by the match panels, the menu and the profile. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/catalogue/item_assets.hpp"

namespace Tarkamon {

struct PlayerVisualCache {
  static inline std::shared_ptr<FlagSO> Flag;
  static inline std::shared_ptr<FlagBaseSO> FlagBase;
  static inline std::shared_ptr<CastleSO> Castle;
  // Product id → sticker, for the selected stickers.
  static inline std::map<std::string, std::shared_ptr<StickerSO>> Stickers;

  static void Clear() {
    Flag.reset();
    FlagBase.reset();
    Castle.reset();
    Stickers.clear();
  }
};

}  // namespace Tarkamon
