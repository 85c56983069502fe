#include "content/catalogue/item_categories.hpp"

namespace Tarkamon {

const std::array<std::string_view, 7>& ItemCategories::All() {
  static constexpr std::array<std::string_view, 7> all{Flag, FlagBase, Castle, Sticker, Gold, Ruby, Background};
  return all;
}

std::string ItemCategories::Folder(std::string_view category) {
  if (category == Flag) return "Flags";
  if (category == FlagBase) return "FlagBases";
  if (category == Castle) return "Castles";
  if (category == Sticker) return "Stickers";
  if (category == Gold) return "Gold";
  if (category == Ruby) return "Ruby";
  if (category == Background) return "Backgrounds";
  return {};
}

std::string ItemCategories::DisplayName(std::string_view category) {
  if (category == Flag) return "پرچم";
  if (category == FlagBase) return "پایه پرچم";
  if (category == Castle) return "قلعه";
  if (category == Sticker) return "اموجک";
  return std::string(category);
}

const std::array<std::string_view, 5>& Rarities::All() {
  static constexpr std::array<std::string_view, 5> all{None, Base, Good, Rare, Epic};
  return all;
}

bool Rarities::HasMatchRewardIcon(std::string_view rarity) {
  return rarity == Base || rarity == Good || rarity == Rare;
}

}  // namespace Tarkamon
