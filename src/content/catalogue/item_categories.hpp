// The item vocabulary the server speaks: category words with their content folders and the names reward screens
// show, and the five rarity words.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Tarkamon {

struct ItemCategories {
  static constexpr std::string_view Flag = "flag";
  static constexpr std::string_view FlagBase = "flag_base";
  static constexpr std::string_view Castle = "castle";
  static constexpr std::string_view Sticker = "sticker";
  static constexpr std::string_view Gold = "gold";
  static constexpr std::string_view Ruby = "ruby";
  static constexpr std::string_view Background = "background";

  static const std::array<std::string_view, 7>& All();
  // "flag" → "Flags", ...; any other word → "" (its key then has an empty folder part and finds nothing).
  static std::string Folder(std::string_view category);
  // "flag" → "پرچم", "flag_base" → "پایه پرچم", "castle" → "قلعه", "sticker" → "اموجک"; any other word itself.
  static std::string DisplayName(std::string_view category);
};

struct Rarities {
  static constexpr std::string_view None = "none";
  static constexpr std::string_view Base = "base";
  static constexpr std::string_view Good = "good";
  static constexpr std::string_view Rare = "rare";
  static constexpr std::string_view Epic = "epic";

  static const std::array<std::string_view, 5>& All();
  // "base", "good" and "rare" also have a match reward icon.
  static bool HasMatchRewardIcon(std::string_view rarity);
};

}  // namespace Tarkamon
