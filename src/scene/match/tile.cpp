#include "scene/match/tile.hpp"

namespace Tarkamon::scene {

void Tile::SetData(std::int32_t id, const std::optional<Tarkamon::Question>& question, const std::string& playerId,
                   engine::SpritePtr, engine::SpritePtr) {
  ID = id;
  Question = question;
  PlayerId = playerId;
}

void Tile::SetState(const std::string& state) { currentState = state; }

void Tile::SetAttackable(bool canAttack) { isAttackable = canAttack; }

void Tile::ShowTopicImage(bool) {}

void Tile::ShowDifficultyImage(bool) {}

void Tile::HideGoldChest() {}

void Tile::ToggleActivation() { IsActive = !IsActive; }

void Tile::UpdateTileAppearance() {}

void Tile::OnPointerClick(engine::PointerEventData&) {}

}  // namespace Tarkamon::scene
