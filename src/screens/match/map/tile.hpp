// One tile of the match map (a component on the first child of a tile slot): it shows its owner's overlay, the
// castle on castle tiles, the question's topic and difficulty icons, the attack marker and the gold chest, and a
// tap on it while it is attackable on the local player's turn opens its question.
//
// Owner overlay states: "None", "Player", "Enemy". Besides the colour, each owner has its own overlay pattern
// (see the map art), so ownership reads without telling hues apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "protocol/wire/game_state.hpp"

namespace Tarkamon::scene {

class Tile : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::int32_t ID = 0;
  engine::SpriteRenderer* tileStateImage = nullptr;
  engine::SpriteRenderer* TopicImage = nullptr;
  engine::SpriteRenderer* DifficultyLevelImage = nullptr;
  engine::Node* SelectSprite = nullptr;
  engine::SpriteRenderer* GoldChest = nullptr;
  engine::SpritePtr PlayerTile;
  engine::SpritePtr EnemyTile;
  std::optional<Tarkamon::Question> Question;
  std::string PlayerId;
  bool isAttackable = false;
  bool IsActive = false;
  float VisionRadiusMultiplier = 1.2f;
  float AttackRadiusMultiplier = 1.0f;
  bool CanAttackFromThisTile = true;
  bool castleImageLoaded = false;
  bool isCastleTile = false;
  std::pair<std::int32_t, std::int32_t> GridCoordinates{0, 0};
  // How a free tile the local player cannot see into (its icons hidden) is drawn: its own picture swapped for
  // FoggedTile (one pass, no overlay), or else a cover object FogImage; both optional.
  engine::SpritePtr GroundTile;
  engine::SpritePtr FoggedTile;
  engine::Node* FogImage = nullptr;
  // How wide (world units) the topic and difficulty icons are drawn, whatever their pictures' sizes.
  float iconWidth = 0.36f;

  void SetData(std::int32_t id, const std::optional<Tarkamon::Question>& question, const std::string& playerId,
               engine::SpritePtr topicImage, engine::SpritePtr difficultyLevelImage);
  void SetState(const std::string& state);
  void SetAttackable(bool canAttack);
  void ShowTopicImage(bool show);
  void ShowDifficultyImage(bool show);
  void HideGoldChest();
  std::int32_t GetTileId() const { return ID; }
  const std::string& GetPlayerId() const { return PlayerId; }
  void ToggleActivation();
  void UpdateTileAppearance();

  // The overlay state last applied ("None" before the first fill).
  const std::string& CurrentState() const { return currentState; }
  bool Fogged() const { return fogged; }

  void OnPointerClick(engine::PointerEventData& data) override;

 private:
  void PlaceCastle(const std::string& playerId);
  // A tap in the player's turn on a tile out of reach: felt and heard, never sent.
  void RefuseTap();
  void UpdateFog();

  std::string currentState = "None";
  bool topicShown = false;
  bool fogged = false;
};

}  // namespace Tarkamon::scene
