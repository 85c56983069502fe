// The local player's chosen cosmetics for the session: filled by the startup sequence, replaced entry by entry
// when the player selects another item, read by the match panels, the menu and the profile. A part of the current
// session (engine::SessionParts), so a new session starts with none chosen. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/catalogue/item_assets.hpp"
#include "engine/core/session_parts.hpp"

namespace Tarkamon {

struct PlayerVisualCache {
  static std::shared_ptr<FlagSO>& Flag() { return S().flag; }
  static std::shared_ptr<FlagBaseSO>& FlagBase() { return S().flagBase; }
  static std::shared_ptr<CastleSO>& Castle() { return S().castle; }
  // Product id → sticker, for the selected stickers.
  static std::map<std::string, std::shared_ptr<StickerSO>>& Stickers() { return S().stickers; }

  // Forgets the choices in the current session (tests).
  static void Clear() { S() = State{}; }

 private:
  struct State {
    std::shared_ptr<FlagSO> flag;
    std::shared_ptr<FlagBaseSO> flagBase;
    std::shared_ptr<CastleSO> castle;
    std::map<std::string, std::shared_ptr<StickerSO>> stickers;
  };
  static State& S() { return engine::SessionParts::Current().Get<State>(); }
};

}  // namespace Tarkamon
