#include "content/catalogue/rarity_manager.hpp"

#include <string>

#include "content/catalogue/item_categories.hpp"
#include "engine/async/task.hpp"
#include "engine/content/content_loader.hpp"

namespace Tarkamon {

engine::SpritePtr RarityManager::GetRarity(std::string_view rarity) const {
  if (rarity == Rarities::None) return rarityNone;
  if (rarity == Rarities::Base) return rarityBase;
  if (rarity == Rarities::Good) return rarityGood;
  if (rarity == Rarities::Rare) return rarityRare;
  if (rarity == Rarities::Epic) return rarityEpic;
  return nullptr;
}

std::string RarityManager::FrameKey(std::string_view rarity) {
  return "Assets/Art/Rarity/" + std::string(rarity) + ".svg";
}

engine::RoutineHandle RarityManager::LoadDefaultFrames() {
  return engine::StartRoutine(this, [this]() -> engine::Task<void> {
    engine::SpritePtr* fields[] = {&rarityNone, &rarityBase, &rarityGood, &rarityRare, &rarityEpic};
    for (size_t i = 0; i < Rarities::All().size(); ++i)
      if (auto sprite = co_await engine::content::LoadSpriteAsync(FrameKey(Rarities::All()[i]))) *fields[i] = sprite;
  });
}

}  // namespace Tarkamon
