// A shop tile (a product or a pack card): picture, title, price with its price-type picture, quantity or rarity
// badge, the free badge and the owned mark. A tap runs its action. An owned item hides its price and shows the
// owned mark; a free one (not owned) shows the free badge instead of a price.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Image;
class Text;
class Button;
class Node;
}  // namespace engine

namespace Tarkamon {

class ShopItem : public engine::Component {
 public:
  engine::Image* image = nullptr;
  engine::Text* title = nullptr;
  engine::Text* price = nullptr;
  engine::Text* Quantity = nullptr;
  engine::Image* rarityImage = nullptr;  // may be absent
  engine::Image* priceImage = nullptr;
  engine::Image* boughtImage = nullptr;  // may be absent
  engine::Image* freeImage = nullptr;
  engine::Button* button = nullptr;
  std::function<void()> onClick;

  void Init(engine::SpritePtr picture, const std::string& titleText, int priceValue, const std::string& quantity,
            engine::SpritePtr priceTypeImage, std::function<void()> action, engine::SpritePtr rarity, bool bought,
            const std::string& type, bool myket);
  void BoughtItem(bool bought);
  void SetPicture(engine::SpritePtr picture);
  void Tap();

  bool Bought() const { return bought; }
  // What a product's price reads as: the price, or a tenth of it for money ("toman"), in Persian digits.
  static std::string PriceText(int priceValue, bool myket);

 private:
  bool bought = false;
};

// Builds a tile's nodes under `tile` (stretched) and the component that fills them.
ShopItem* MakeShopTile(engine::Node* tile, bool withRarity);

// The badge of a rarity, from the rarity list; none for an unknown rarity or while the list is not loaded.
engine::SpritePtr RarityBadge(std::string_view rarity);

}  // namespace Tarkamon
