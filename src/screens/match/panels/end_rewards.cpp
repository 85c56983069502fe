/*
 * Writes an optional match reward into the widgets of an end panel, skipping widgets that are
 * null, and decides whether whole rows or just the icon must be hidden.
 */
#include "screens/match/panels/end_rewards.hpp"

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/match/game_manager.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace Tarkamon::scene::panels {
namespace {

// The object that carries a row (its parent, which the panels animate), or the row itself.
engine::Node* RowOf(engine::Component* part) {
  if (!part) return nullptr;
  engine::Node* node = part->GetNode();
  return node->Parent() ? node->Parent() : node;
}

}  // namespace

void FillReward(const std::optional<EndGameReward>& reward, engine::Image* rewardImage, engine::Text* rewardXpText,
                engine::Text* rewardScoreText) {
  if (!reward) {
    engine::log::Info("[Game_EndPanel] No reward message arrived before the end; the result shows without rewards");
    // Whole rows are hidden here through their parents, whereas a missing picture further down
    // hides only the icon's own node. The casts give the list a single element type.
    for (engine::Component* part :
         {static_cast<engine::Component*>(rewardImage), static_cast<engine::Component*>(rewardXpText),
          static_cast<engine::Component*>(rewardScoreText)})
      if (engine::Node* row = RowOf(part)) row->SetActive(false);
    return;
  }
  if (rewardXpText) rewardXpText->SetText(RTLNumberFormatter::Format(reward->Xp));
  if (rewardScoreText) rewardScoreText->SetText(RTLNumberFormatter::Format(reward->Score));
  if (!rewardImage) return;
  engine::SpritePtr sprite;
  if (!reward->RewardRarity.empty()) {
    // Without a GameManager the sprite stays null too, so the same warning is logged.
    if (GameManager* manager = GameManager::Instance()) sprite = manager->GetRewardSprite(reward->RewardRarity);
    if (!sprite)
      engine::log::Warning("[Game_EndPanel] Reward rarity '{}' has no picture; the reward icon is hidden",
                           reward->RewardRarity);
  }
  // Assigned even when null, so an earlier picture is not kept on the hidden icon.
  rewardImage->sprite = sprite;
  rewardImage->GetNode()->SetActive(static_cast<bool>(sprite));
}

}  // namespace Tarkamon::scene::panels
