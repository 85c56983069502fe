// The signed-in player's records as the REST backend sends them ("/account", "/profile", "/stats", "/wallet",
// "/inventory") and the inventory selection request. One definition, linked by the client and the stand-in backend.
//
// Reading: absent members keep their empty value, unknown members are ignored, null strings read as empty.
// Account, Profile, Stats, Wallet and InventoryItem are values (copied when stored); User and SelectInventoryItem
// are shared (held through std::shared_ptr by the session store and the endpoints).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct Account {
  std::string UserId;
  bool IsGuest = false;
  engine::json::DateTime CreatedAt{};
  std::optional<engine::json::DateTime> UpdatedAt;

  friend bool operator==(const Account&, const Account&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("user_id", &Account::UserId), F("is_guest", &Account::IsGuest),
                      F("created_at", &Account::CreatedAt), F("updated_at", &Account::UpdatedAt)};
  }
};

struct Profile {
  std::string UserId;
  std::string DisplayName;
  std::string PictureUrl;
  engine::json::DateTime CreatedAt{};
  std::optional<engine::json::DateTime> UpdatedAt;

  friend bool operator==(const Profile&, const Profile&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("user_id", &Profile::UserId), F("display_name", &Profile::DisplayName),
                      F("picture_url", &Profile::PictureUrl), F("created_at", &Profile::CreatedAt),
                      F("updated_at", &Profile::UpdatedAt)};
  }
};

struct Stats {
  std::string UserId;
  std::int32_t Xp = 0;
  std::int32_t Score = 0;
  std::int32_t WinCount = 0;
  std::int32_t LossCount = 0;
  std::int32_t GameCount = 0;
  engine::json::DateTime CreatedAt{};
  std::optional<engine::json::DateTime> UpdatedAt;

  friend bool operator==(const Stats&, const Stats&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("user_id", &Stats::UserId),       F("xp", &Stats::Xp),
                      F("score", &Stats::Score),          F("win_count", &Stats::WinCount),
                      F("loss_count", &Stats::LossCount), F("game_count", &Stats::GameCount),
                      F("created_at", &Stats::CreatedAt), F("updated_at", &Stats::UpdatedAt)};
  }
};

struct Wallet {
  std::string UserID;
  std::int32_t Ruby = 0;
  std::int32_t Gold = 0;
  engine::json::DateTime CreatedAt{};
  std::optional<engine::json::DateTime> UpdatedAt;

  friend bool operator==(const Wallet&, const Wallet&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("user_id", &Wallet::UserID), F("ruby", &Wallet::Ruby), F("gold", &Wallet::Gold),
                      F("created_at", &Wallet::CreatedAt), F("updated_at", &Wallet::UpdatedAt)};
  }
};

// Tarkamon::InventoryItem: one owned cosmetic item (not the inventory screen's tile component).
struct InventoryItem {
  std::string Category;
  std::string ProductID;  // also the content id of the item's description asset
  bool Selected = false;
  std::string Title;
  std::string Rarity;

  friend bool operator==(const InventoryItem&, const InventoryItem&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("category", &InventoryItem::Category), F("product_id", &InventoryItem::ProductID),
                      F("selected", &InventoryItem::Selected), F("title", &InventoryItem::Title),
                      F("rarity", &InventoryItem::Rarity)};
  }
};

// Owned items grouped by category word; a category the player owns nothing of has no key.
using InventoryMap = std::map<std::string, std::vector<InventoryItem>>;

struct User {
  Tarkamon::Account Account;
  Tarkamon::Profile Profile;
  Tarkamon::Stats Stats;
  Tarkamon::Wallet Wallet;
  InventoryMap Inventory;

  friend bool operator==(const User&, const User&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("account", &User::Account), F("profile", &User::Profile), F("stats", &User::Stats),
                      F("wallet", &User::Wallet), F("inventory", &User::Inventory)};
  }
};

// Body of POST "/inventory/select". DeselectedProductID is written as null when no item is named.
struct SelectInventoryItem {
  std::string SelectedProductID;
  std::string Category;
  std::optional<std::string> DeselectedProductID;

  friend bool operator==(const SelectInventoryItem&, const SelectInventoryItem&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("selected_product_id", &SelectInventoryItem::SelectedProductID),
                      F("category", &SelectInventoryItem::Category),
                      F("deselected_product_id", &SelectInventoryItem::DeselectedProductID)};
  }
};

}  // namespace Tarkamon
