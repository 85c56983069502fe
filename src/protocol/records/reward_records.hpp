// A pending reward chest of GET "/reward" (shared: lists of them are lists of std::shared_ptr<Reward>).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct Reward {
  std::string Rarity;         // the chest's rarity word
  std::string ProductId;      // an item the chest gives, or empty
  std::string Category;       // that item's category word
  bool ProductExist = false;  // the player already owned the item, so it is no new unlock
  std::int32_t Ruby = 0;
  std::int32_t Gold = 0;

  friend bool operator==(const Reward&, const Reward&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("rarity", &Reward::Rarity),     F("product_id", &Reward::ProductId),
                      F("category", &Reward::Category), F("product_exist", &Reward::ProductExist),
                      F("ruby", &Reward::Ruby),         F("gold", &Reward::Gold)};
  }
};

using RewardList = std::vector<std::shared_ptr<Reward>>;

}  // namespace Tarkamon
