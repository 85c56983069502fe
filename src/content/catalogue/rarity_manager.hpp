// Rarity frames by rarity word, a persistent single instance. The five sprites are scene settings;
// LoadDefaultFrames() fills them from the game's own art ("Assets/Art/Rarity/<word>.svg").
#pragma once

#include <string_view>

#include "engine/async/routine.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon {

class RarityManager : public engine::PersistentSingleton<RarityManager> {
 public:
  engine::SpritePtr rarityNone;
  engine::SpritePtr rarityBase;
  engine::SpritePtr rarityGood;
  engine::SpritePtr rarityRare;
  engine::SpritePtr rarityEpic;

  // The frame of an exact rarity word ("none", "base", "good", "rare", "epic"); null for any other word.
  engine::SpritePtr GetRarity(std::string_view rarity) const;

  // Loads the five frames from the assets; a frame that cannot load stays as it was (the error is logged).
  engine::RoutineHandle LoadDefaultFrames();
  static std::string FrameKey(std::string_view rarity);
};

}  // namespace Tarkamon
