#include "services/analytics/resource_event.hpp"

#include <cstdlib>

#include "engine/analytics/primary_service.hpp"
#include "services/analytics/match_analytics.hpp"

namespace Tarkamon {

using engine::analytics::PrimaryService;
using engine::analytics::ResourceFlow;

std::string ResourceEvent::Currency(std::string_view c) {
  if (c == "gold") return "Coins";
  if (c == "ruby") return "Gems";
  return std::string(c);
}

void ResourceEvent::Send(std::int64_t amount, std::string_view currency, std::string_view itemType,
                         std::string_view itemId) {
  if (amount == 0) return;
  PrimaryService::Instance().ResourceEvent(amount > 0 ? ResourceFlow::Source : ResourceFlow::Sink, Currency(currency),
                                           static_cast<double>(amount > 0 ? amount : -amount), itemType, itemId);
}

void ResourceEvent::SendMatchEnd(const EndGameReward& reward, bool isWin) {
  const char* itemType = isWin ? "MatchWin" : "MatchLoss";
  std::string itemId = MatchAnalytics::MatchId();
  Send(reward.Xp, "XP", itemType, itemId);
  std::int64_t cups = isWin ? std::int64_t{reward.Score} : -std::llabs(std::int64_t{reward.Score});
  Send(cups, "Cup", itemType, itemId);
}

void ResourceEvent::SendChestOnce(const void* identity, const ChestContents& chest) {
  if (!openedChests.insert(identity).second) return;
  std::string id = std::string(chest.Rarity) + "_MatchWin";
  Send(chest.Gold, "gold", "Chest", id);
  Send(chest.Ruby, "ruby", "Chest", id);
  if (!chest.ProductExist && !chest.ProductId.empty())
    PrimaryService::Instance().DesignEvent("ItemUnlock:" + std::string(chest.Category) + ":" +
                                           std::string(chest.ProductId) + ":Chest");
}

void ResourceEvent::Reset() {
  openedChests.clear();
  pinned.clear();
}

}  // namespace Tarkamon
