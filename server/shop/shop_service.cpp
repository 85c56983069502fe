#include "server/shop/shop_service.hpp"

#include <memory>

#include "server/common/api_failure.hpp"
#include "server/player/steps.hpp"

namespace tarkamon::server {

ShopService::ShopService(storage::Database& db, const Catalogue& catalogue, const Environment& env)
    : db(db), catalogue(catalogue), env(env) {}

Tarkamon::CollectionList ShopService::GetShop(const std::string& userId) {
  std::set<std::string, std::less<>> owned;
  {
    auto lock = db.Lock();
    player::Context c{db, catalogue, env};
    player::RequireAccount(c, userId);
    owned = player::OwnedItems(c, userId);
  }
  auto isOwned = [&](const std::string& id, const std::string& category) {
    return IsCosmetic(category) && owned.count(id) > 0;
  };
  Tarkamon::CollectionList shop;
  shop.reserve(catalogue.Collections().size());
  for (const auto& source : catalogue.Collections()) {
    auto collection = std::make_shared<Tarkamon::Collection>();
    collection->PublicID = source->PublicID;
    if (source->Products) {
      collection->Products = *source->Products;
      for (auto& entry : *collection->Products) entry.Bought = isOwned(entry.Product.PublicID, entry.Product.Category);
    }
    if (source->Packs) {
      collection->Packs.emplace();
      for (const auto& pack : *source->Packs) {
        auto copy = std::make_shared<Tarkamon::Pack>(*pack);
        if (copy->Products)
          for (auto& content : *copy->Products) content.Bought = isOwned(content.PublicID, content.Category);
        collection->Packs->push_back(std::move(copy));
      }
    }
    shop.push_back(std::move(collection));
  }
  return shop;
}

Tarkamon::ValidatePurchaseResponse ShopService::Purchase(const std::string& userId,
                                                         const Tarkamon::ValidatePurchase& request) {
  const ShopEntry* entry = catalogue.FindEntry(request.ProductID);
  if (!entry) Fail(ErrorCode::InvalidInput, "unknown shop entry");

  Tarkamon::ValidatePurchaseResponse refused;
  refused.Granted = false;
  refused.PriceType = entry->PriceType;
  refused.Price = 0;

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);
  if (entry->PriceType == "toman") return refused;

  auto owned = player::OwnedItems(c, userId);
  bool anyCosmetic = false, allOwned = true;
  for (const auto& grant : entry->Grants) {
    if (!IsCosmetic(grant.Category)) continue;
    anyCosmetic = true;
    allOwned = allOwned && owned.count(grant.ProductID) > 0;
  }
  if (anyCosmetic && allOwned) return refused;

  bool charged =
      entry->PriceType == "free" || entry->Price == 0 || player::Charge(c, userId, entry->PriceType, entry->Price);
  if (!charged) return refused;
  env.Fault(kAfterCharge);

  Tarkamon::ValidatePurchaseResponse granted;
  granted.Granted = true;
  granted.PriceType = entry->PriceType;
  granted.Price = entry->PriceType == "free" ? 0 : entry->Price;
  granted.Events.emplace();
  if (granted.Price > 0) {
    granted.Events->push_back(std::make_shared<Tarkamon::PurchaseEvent>(
        Tarkamon::PurchaseEvent{"Sink", entry->PriceType, granted.Price, entry->Category, entry->PublicID}));
  }
  for (const auto& grant : entry->Grants) {
    if (IsCurrency(grant.Category)) {
      player::Credit(c, userId, grant.Category, grant.Amount);
      granted.Events->push_back(std::make_shared<Tarkamon::PurchaseEvent>(
          Tarkamon::PurchaseEvent{"Source", grant.Category, grant.Amount, entry->Category, entry->PublicID}));
    } else if (const auto* item = catalogue.FindItem(grant.ProductID)) {
      player::AddItem(c, userId, *item);
    }
  }
  db.Prepare("INSERT INTO purchases (user_id, entry_id, price_type, price, created_at) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, userId)
      .Bind(2, entry->PublicID)
      .Bind(3, entry->PriceType)
      .Bind(4, static_cast<std::int64_t>(granted.Price))
      .Bind(5, ToMillis(env.Now()))
      .Run();
  tx.Commit();
  return granted;
}

}  // namespace tarkamon::server
