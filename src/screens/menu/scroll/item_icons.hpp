// Item pictures for the meta-game pages: the icon of an item's content record by category and product id, loaded
// through the content catalogue (once per id for the process). An item without a content record, or whose record
// has no picture, gets the placeholder picture; that is logged once per id, not on every row that shows it.
#pragma once

#include <string>

#include "engine/async/task.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon::menu {

struct ItemIcon {
  engine::SpritePtr sprite;  // never null: the placeholder when the item has no picture
  bool found = false;        // the item's own picture
};

// category "background" reads a background record's picture; the rest read the record's icon.
engine::Task<ItemIcon> LoadItemIcon(std::string category, std::string productId);
// The picture already known for an item, without loading (null when it is not loaded yet).
engine::SpritePtr KnownItemIcon(const std::string& category, const std::string& productId);
// How many ids were logged as missing (tests).
size_t MissingIconCount();
void ForgetItemIcons();

}  // namespace Tarkamon::menu
