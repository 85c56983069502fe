/*
 * Reports gains and losses of currency to the primary analytics service. Send is the common path:
 * it turns the sign into a direction and the currency into its reported name. The match end and
 * chest reports build on it, and the session remembers which chests were already sent.
 */
#include "services/analytics/resource_event.hpp"

#include <cstdlib>
#include <set>
#include <utility>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/session_parts.hpp"
#include "services/analytics/match_analytics.hpp"

namespace Tarkamon {

using engine::analytics::PrimaryService;
using engine::analytics::ResourceFlow;

struct ResourceEvent::State {
  std::set<const void*> openedChests;
  // The reported shared chests stay alive with the session, so no later chest can take one's address.
  std::set<std::shared_ptr<const void>> pinned;
};

ResourceEvent::State& ResourceEvent::S() { return engine::SessionParts::Current().Get<State>(); }

std::size_t ResourceEvent::ReportedChestCount() { return S().openedChests.size(); }

void ResourceEvent::Pin(std::shared_ptr<const void> chest) { S().pinned.insert(std::move(chest)); }

std::string ResourceEvent::Currency(std::string_view c) {
  if (c == "gold") return "Coins";
  if (c == "ruby") return "Gems";
  return std::string(c);
}

void ResourceEvent::Send(std::int64_t amount, std::string_view currency, std::string_view itemType,
                         std::string_view itemId) {
  if (amount == 0) return;
  // The size is sent, never the sign: -50 becomes a Sink of 50.
  PrimaryService::Instance().ResourceEvent(amount > 0 ? ResourceFlow::Source : ResourceFlow::Sink, Currency(currency),
                                           static_cast<double>(amount > 0 ? amount : -amount), itemType, itemId);
}

void ResourceEvent::SendMatchEnd(const EndGameReward& reward, bool isWin) {
  const char* itemType = isWin ? "MatchWin" : "MatchLoss";
  std::string itemId = MatchAnalytics::MatchId();
  Send(reward.Xp, "XP", itemType, itemId);
  // A loss is negative whichever sign the score has: 30 and -30 both give -30. A win keeps the
  // score's own sign.
  std::int64_t cups = isWin ? std::int64_t{reward.Score} : -std::llabs(std::int64_t{reward.Score});
  Send(cups, "Cup", itemType, itemId);
}

// The identity is only compared, never read through. The texts in the contents are views into the
// reward, so they must not be kept after this call.
void ResourceEvent::SendChestOnce(const void* identity, const ChestContents& chest) {
  // Marked before sending: insert reports false for a known address, and the chest is skipped.
  if (!S().openedChests.insert(identity).second) return;
  std::string id = std::string(chest.Rarity) + "_MatchWin";
  Send(chest.Gold, "gold", "Chest", id);
  Send(chest.Ruby, "ruby", "Chest", id);
  // The unlock event needs ProductExist to be false and a product id to name.
  if (!chest.ProductExist && !chest.ProductId.empty())
    PrimaryService::Instance().DesignEvent("ItemUnlock:" + std::string(chest.Category) + ":" +
                                           std::string(chest.ProductId) + ":Chest");
}

void ResourceEvent::Reset() { S() = State{}; }

}  // namespace Tarkamon
