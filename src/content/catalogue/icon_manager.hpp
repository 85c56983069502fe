// Tile icons by question topic word and by difficulty level ("1", "2", "3"), a component beside the tile manager.
// iconList is a scene setting; the map is built from it when the component starts (first of a repeated id wins,
// with a warning; empty ids are skipped). LoadDefaultIconList() reads the game's own list, the data asset
// "Assets/GameData/Icons/tile_icons.asset" (kind "IconList": "items": [{"id": …, "icon": "<key of a picture>"}]).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/content/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace Tarkamon {

struct IconItem {
  std::string id;
  engine::SpritePtr icon;
};

class IconManager : public engine::Component {
 public:
  std::vector<IconItem> iconList;

  // Null at once for an empty id; for an id not in the map, logs the error "آیکونی با آیدی '" + id + "' پیدا نشد!"
  // and gives null.
  engine::SpritePtr GetIcon(const std::string& id) const;
  // Rebuilds the map from iconList (Start does this).
  void BuildDictionary();
  const std::map<std::string, engine::SpritePtr>& Dictionary() const { return iconDictionary; }

  static constexpr const char* kDefaultListKey = "Assets/GameData/Icons/tile_icons.asset";
  // The game's own list; empty when it cannot be loaded (logged).
  static engine::Task<std::vector<IconItem>> LoadDefaultIconList();

 protected:
  void Start() override;

 private:
  std::map<std::string, engine::SpritePtr> iconDictionary;
};

// The loaded form of an "IconList" data asset.
class IconListAsset final : public engine::content::Asset {
 public:
  std::vector<IconItem> Items;
};

void RegisterIconListKind();

}  // namespace Tarkamon
