// Small helpers the match panels share for what they show of the two players.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/catalogue/item_assets.hpp"
#include "protocol/wire/matched_player.hpp"

namespace engine {
class Node;
}

namespace Tarkamon::scene::panels {

// The entry of a per-player map of the state (scores, gold); none when the map or the id is missing.
std::optional<std::int32_t> ValueFor(const std::optional<std::map<std::string, std::int32_t>>& values,
                                     const std::string& id);
// The session's matched player, or nullptr.
const MatchedPlayer* Opponent();
// The local profile's display name and overall score (empty / 0 without a player).
std::string LocalDisplayName();
int LocalOverallScore();
// The local player's match score in the current state, and the opponent's (0 when missing).
int LocalMatchScore();
int OpponentMatchScore();
// The tiles the local player holds in the current state, and those the other side holds (0 without a state).
int LocalTileCount();
int OpponentTileCount();
// What a score card says under a side's score: "۱۲ خانه".
std::string TileCountText(int tiles);
// Replaces the placeholder (first child) under a point by a new instance of a content template; none: nothing.
void PlaceItem(engine::Node* point, const TemplatePtr& item);
TemplatePtr LocalFlag();
TemplatePtr LocalFlagBase();
TemplatePtr OpponentFlag();
TemplatePtr OpponentFlagBase();

}  // namespace Tarkamon::scene::panels
