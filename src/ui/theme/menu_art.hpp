// The pictures of the meta-game pages, drawn from SVG text in the theme's colours: rank badges and the player's
// mark for the leaderboard, the three league tiers, product cards and pack frames for the shop, the price-type
// pictures and the picture shown where an item's own picture is missing. Each is drawn once and shared.
#pragma once

#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon::theme::art {

enum class Medal { Gold, Silver, Bronze };

// A round medal with a ribbon; reads at 96 px.
engine::SpritePtr RankBadge(Medal medal);
// An avatar: a head-and-shoulders pictogram on a lit disc of the side's colour.
engine::SpritePtr Avatar(engine::Color colour);
// The mark of the player's own row: the avatar in the player colour.
engine::SpritePtr PlayerMark();
// A league shield for "gold", "selver" or "bronze" (null for any other name).
engine::SpritePtr LeagueTier(std::string_view tier);
// The card behind a product tile (paper with a soft inner frame), sliced.
engine::SpritePtr ProductCard();
// The frame of a pack card in one of the pack colours (the pack's background word picks it), sliced.
engine::SpritePtr PackFrame(std::string_view background);
// Price-type pictures.
engine::SpritePtr GoldIcon();
engine::SpritePtr RubyIcon();
engine::SpritePtr TomanIcon();
engine::SpritePtr FreeBadge();
// The "owned" tick and the "chosen" tick of the inventory.
engine::SpritePtr OwnedMark();
// The picture shown when an item's picture cannot be found: a dashed frame with a question mark.
engine::SpritePtr MissingPicture();
// The empty slot of the sticker row.
engine::SpritePtr EmptySlot();

}  // namespace Tarkamon::theme::art
