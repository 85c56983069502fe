// The two purchase pop-ups of the shop. Menu_ShopPage offers gold and ruby; Menu_ShopPageproduct shows a cosmetic
// product or a pack, with its rarity badge and, when it is owned already, the owned mark instead of the buy
// button. Both buy through their shop panel and close themselves when the purchase is granted.
#pragma once

#include <string>

#include "engine/render/texture.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace Tarkamon {

class Menu_ShopPanel;
class ShopItem;

class Menu_ShopPage : public UiView {
 public:
  engine::Button* closeButton = nullptr;
  engine::Button* closePanel = nullptr;
  engine::Button* actionButton = nullptr;
  engine::Text* title = nullptr;
  engine::Text* price = nullptr;
  engine::Text* quantity = nullptr;
  engine::Image* typeImage = nullptr;
  engine::Image* productImage = nullptr;
  engine::Image* freeImage = nullptr;
  Menu_ShopPanel* shop = nullptr;

  std::string publicID, type, category;
  int itemPrice = 0;

  void Init(const std::string& productName, int productPrice, const std::string& productQuantity,
            engine::SpritePtr productTypeImage, engine::SpritePtr image, const std::string& ID,
            const std::string& priceType, const std::string& productCategory);
  void Buy();
  void BuyProduct();
  void Initialize() override;

 private:
  engine::Vec3 pictureStart{};
};

class Menu_ShopPageproduct : public UiView {
 public:
  engine::Button* closeButton = nullptr;
  engine::Button* closePanel = nullptr;
  engine::Button* actionButton = nullptr;
  engine::Text* title = nullptr;
  engine::Text* price = nullptr;
  engine::Image* quantity = nullptr;  // the rarity badge
  engine::Image* typeImage = nullptr;
  engine::Image* productImage = nullptr;
  engine::Image* boughtImage = nullptr;
  engine::Image* freeImage = nullptr;
  Menu_ShopPanel* shop = nullptr;

  ShopItem* shopItem = nullptr;
  std::string publicID, type, category, buyId;
  int itemPrice = 0;

  void InitAsync(const std::string& productName, const std::string& productCategory, const std::string& productPublicId,
                 int productPrice, engine::SpritePtr rarity, engine::SpritePtr productTypeImage,
                 engine::SpritePtr image, float itemsize, const std::string& ID, const std::string& priceType,
                 bool bought, ShopItem* tile);
  void Buy();
  void AddItem();
  void Initialize() override;

 private:
  engine::Vec3 pictureStart{};
};

// Builds both pop-ups under `parent` (closed until opened).
Menu_ShopPage* MakeShopOfferPage(engine::Node* parent, Menu_ShopPanel* shop);
Menu_ShopPageproduct* MakeShopProductPage(engine::Node* parent, Menu_ShopPanel* shop);

}  // namespace Tarkamon
