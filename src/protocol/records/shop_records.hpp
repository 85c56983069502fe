// The shop catalogue of GET "/shop" and the game-currency purchase of POST "/shop/validate".
//
// Values: Product, ShopProduct, PackProduct. Shared (held and listed through std::shared_ptr): Collection, Pack,
// ValidatePurchase, ValidatePurchaseResponse, PurchaseEvent. Lists marked "may be absent" are std::optional: nullopt
// when the JSON leaves the member out or sends null, which callers treat as empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct Product {
  std::string PublicID;  // bought under this id
  std::string Category;  // item category word, or "gold"/"ruby" for currency
  std::string MarketID;  // a second id of the entry, matched like PublicID
  std::string Title;
  std::string Rarity;
  std::string PriceType;  // "gold", "ruby", "free", "toman"
  std::int32_t Cost = 0;
  std::int32_t Offer = 0;
  std::int32_t Price = 0;
  std::int32_t Quantity = 0;  // units the entry gives
  std::string Background;
  std::optional<engine::json::DateTime> SaleEndTime;

  friend bool operator==(const Product&, const Product&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("public_id", &Product::PublicID),
                      F("category", &Product::Category),
                      F("market_id", &Product::MarketID),
                      F("title", &Product::Title),
                      F("rarity", &Product::Rarity),
                      F("price_type", &Product::PriceType),
                      F("cost", &Product::Cost),
                      F("offer", &Product::Offer),
                      F("price", &Product::Price),
                      F("quantity", &Product::Quantity),
                      F("background", &Product::Background),
                      F("sale_ends_at", &Product::SaleEndTime)};
  }
};

struct ShopProduct {
  Tarkamon::Product Product;
  bool Bought = false;  // the player already owns it

  friend bool operator==(const ShopProduct&, const ShopProduct&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("product", &ShopProduct::Product), F("bought", &ShopProduct::Bought)};
  }
};

struct PackProduct {
  std::string PublicID;  // the item's product id
  std::string Category;  // "gold" and "ruby" for currency content
  bool Bought = false;

  friend bool operator==(const PackProduct&, const PackProduct&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("public_id", &PackProduct::PublicID), F("category", &PackProduct::Category),
                      F("bought", &PackProduct::Bought)};
  }
};

struct Pack {
  std::string PublicID;  // bought under this id
  std::string Title;
  std::string PriceType;
  std::int32_t Cost = 0;
  std::int32_t Offer = 0;
  std::int32_t Price = 0;
  std::string Rarity;
  std::string Background;  // suffix of the background content id: "background_" + Background
  std::optional<engine::json::DateTime> SaleEndTime;
  std::optional<std::vector<PackProduct>> Products;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{
        F("public_id", &Pack::PublicID), F("title", &Pack::Title),           F("price_type", &Pack::PriceType),
        F("cost", &Pack::Cost),          F("offer", &Pack::Offer),           F("price", &Pack::Price),
        F("rarity", &Pack::Rarity),      F("background", &Pack::Background), F("sale_ends_at", &Pack::SaleEndTime),
        F("products", &Pack::Products)};
  }
};

struct Collection {
  std::string PublicID;  // section id; its header background is "background_" + PublicID
  std::optional<std::vector<std::shared_ptr<Pack>>> Packs;
  std::optional<std::vector<ShopProduct>> Products;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("public_id", &Collection::PublicID), F("packs", &Collection::Packs),
                      F("products", &Collection::Products)};
  }
};

using CollectionList = std::vector<std::shared_ptr<Collection>>;

// Body of POST "/shop/validate". The game-currency purchase sends an empty Token and Myket true.
struct ValidatePurchase {
  std::string ProductID;  // public id of the entry or bundle to buy
  std::string Token;
  bool Myket = false;
  bool Analytics = true;

  friend bool operator==(const ValidatePurchase&, const ValidatePurchase&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("product_id", &ValidatePurchase::ProductID), F("token", &ValidatePurchase::Token),
                      F("myket", &ValidatePurchase::Myket), F("analytics", &ValidatePurchase::Analytics)};
  }
};

// One resource movement of a purchase: FlowType "Sink" (any case) for a resource spent, anything else for one gained.
struct PurchaseEvent {
  std::string FlowType;
  std::string Currency;
  std::int32_t Amount = 0;  // its sign is ignored; FlowType decides
  std::string ItemType;
  std::string ItemID;

  friend bool operator==(const PurchaseEvent&, const PurchaseEvent&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("flow_type", &PurchaseEvent::FlowType), F("currency", &PurchaseEvent::Currency),
                      F("amount", &PurchaseEvent::Amount), F("item_type", &PurchaseEvent::ItemType),
                      F("item_id", &PurchaseEvent::ItemID)};
  }
};

struct ValidatePurchaseResponse {
  bool Granted = false;
  std::string PriceType;   // currency that was charged
  std::int32_t Price = 0;  // amount that was charged
  std::optional<std::vector<std::shared_ptr<PurchaseEvent>>> Events;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("granted", &ValidatePurchaseResponse::Granted),
                      F("price_type", &ValidatePurchaseResponse::PriceType),
                      F("price", &ValidatePurchaseResponse::Price), F("events", &ValidatePurchaseResponse::Events)};
  }
};

}  // namespace Tarkamon
